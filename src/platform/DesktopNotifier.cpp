#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QSet>
#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <optional>
#include <vector>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

enum Urgency : uchar { normalUrgency = 1, criticalUrgency = 2 };

QVariantMap hints(DesktopNotifier::Sound sound)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("nubrik"));
    // The byte type matters: services ignore an urgency sent as any other integer.
    const uchar urgency = sound == DesktopNotifier::Sound::critical ? criticalUrgency : normalUrgency;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgency));
    if (sound == DesktopNotifier::Sound::silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    return hints;
}
}

// The bus and what its service can do. Whether the service reads markup in the body is
// asked once it answers; notifications posted before the answer wait for it.
struct DesktopNotifier::Channel {
    struct Notice {
        QString summary;
        QString body;
        Sound sound;
    };

    QDBusConnection bus;
    std::optional<bool> readsMarkup{};
    bool asking = false;
    std::vector<Notice> waiting{};
    std::shared_ptr<QSet<uint>> posted = std::make_shared<QSet<uint>>(); // ids given to ours
    std::function<void()> onClick{};

    void send(const Notice& notice) const
    {
        // Agents' texts may hold "<" or "&": with a markup-reading service they must not
        // become links, images or formatting.
        const QString body = readsMarkup.value_or(false) ? notice.body.toHtmlEscaped() : notice.body;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // The "default" action is the click on the notification itself.
        call << QStringLiteral("NUBRIK") << 0u << QStringLiteral("nubrik") << notice.summary << body
             << QStringList{QStringLiteral("default"), QString()} << hints(notice.sound) << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [ids = posted](QDBusPendingCallWatcher* answered) {
            const QDBusPendingReply<uint> reply = *answered;
            if (!reply.isError())
                ids->insert(reply.value());
            answered->deleteLater();
        });
    }

    void invoked(uint id, const QString& action) const
    {
        if (action == QStringLiteral("default") && posted->contains(id) && onClick)
            onClick();
    }

    void flush()
    {
        for (const Notice& notice : waiting)
            send(notice);
        waiting.clear();
    }
};

DesktopNotifier& DesktopNotifier::shared()
{
    static DesktopNotifier notifier(QDBusConnection::sessionBus());
    return notifier;
}

// Receives the service's ActionInvoked signal for the channel.
class NotificationClicks : public QObject {
    Q_OBJECT
public:
    NotificationClicks(std::weak_ptr<DesktopNotifier::Channel> channel, QObject* parent)
        : QObject(parent), channel(std::move(channel))
    {
    }

public Q_SLOTS:
    void actionInvoked(uint id, const QString& action)
    {
        if (const auto state = channel.lock())
            state->invoked(id, action);
    }

private:
    std::weak_ptr<DesktopNotifier::Channel> channel;
};

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus)
    : channel(std::make_shared<Channel>(Channel{bus}))
{
}

void DesktopNotifier::setOnClick(std::function<void()> onClick)
{
    const bool listening = bool(channel->onClick);
    channel->onClick = std::move(onClick);
    if (listening || !channel->bus.isConnected())
        return;
    // Lives as long as the application object; the channel may go before it.
    auto* clicks = new NotificationClicks(channel, QCoreApplication::instance());
    channel->bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), clicks,
                         SLOT(actionInvoked(uint, QString)));
}

namespace {
std::atomic<bool> quiet{false};
}

void DesktopNotifier::silence()
{
    quiet = true;
}

bool DesktopNotifier::silenced()
{
    return quiet;
}

void DesktopNotifier::post(const QString& summary, const QString& body, Sound sound)
{
    if (quiet || !channel->bus.isConnected())
        return;
    if (channel->readsMarkup) {
        channel->send({summary, body, sound});
        return;
    }
    channel->waiting.push_back({summary, body, sound});
    if (channel->asking)
        return;
    channel->asking = true;
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(channel->bus.asyncCall(ask));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = channel](QDBusPendingCallWatcher* answered) {
                         const QDBusPendingReply<QStringList> reply = *answered;
                         state->asking = false;
                         answered->deleteLater();
                         if (reply.isError()) { // no service: nobody to show them; ask again next time
                             state->waiting.clear();
                             return;
                         }
                         state->readsMarkup = reply.value().contains(QStringLiteral("body-markup"));
                         state->flush();
                     });
}

#include "DesktopNotifier.moc"
