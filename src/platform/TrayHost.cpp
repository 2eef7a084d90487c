/*
 * Asks the caller's check whether a tray host is there, once in start() and afterwards on bus
 * notices and timer ticks, which all land in recheck(). The flag there turns true once and makes
 * later calls return at once, so found() goes out a single time. Receivers must be connected
 * before start(), which emits before it returns.
 */
#include "TrayHost.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kCallTimeoutMs = 250;
}

TrayHost::TrayHost(Check check, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), check(std::move(check)), bus(bus)
{
    poll.setInterval(kRecheck);
    connect(&poll, &QTimer::timeout, this, &TrayHost::recheck);
}

TrayHost::~TrayHost() = default;

void TrayHost::start()
{
    if (this->bus.isConnected()) {
        watcher = new QDBusServiceWatcher(kWatcher, this->bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::recheck);
        this->bus.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
                          SLOT(recheck()));
    }
    // The bus hooks are set up before this check, so a host that registers just after it still
    // leads to recheck().
    there = check && check();
    if (there) {
        Q_EMIT found();
        return;
    }
    poll.start();
    Q_EMIT missing();
}

void TrayHost::recheck()
{
    if (there || !check || !check())
        return;
    there = true;
    poll.stop();
    watcher->deleteLater(); // it may be the sender
    watcher = nullptr;
    bus.disconnect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
                   SLOT(recheck()));
    Q_EMIT found();
}

bool TrayHost::statusNotifierHost(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Otherwise the bus could launch a watcher just to answer the question.
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get wraps the property in a D-Bus variant, so it is unwrapped first; a value of another type
    // comes out false.
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}
