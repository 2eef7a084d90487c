/*
 * Asks the settings portal two questions at start and turns the answers into one flag. Each answer
 * arrives through the event loop, and setReduced() announces a change. With no session bus nothing
 * is asked and the flag stays false.
 */
#include "ReduceMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
constexpr int kAnswerMs = 200;

// The portal wraps its value once or twice in a variant.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool asksForStillness(const QString& key, const QVariant& value)
{
    // Only a real boolean counts; an answer of another type leaves motion on.
    if (key == QLatin1String("enable-animations"))
        return value.typeId() == QMetaType::Bool && !value.toBool();
    bool number = false;
    const double factor = value.toDouble(&number);
    // An unreadable value also converts to 0, so the conversion must have succeeded.
    return number && factor == 0;
}
}

ReduceMotion& ReduceMotion::shared()
{
    static ReduceMotion motion(QDBusConnection::sessionBus());
    return motion;
}

ReduceMotion::ReduceMotion(const QDBusConnection& connection)
    : bus(connection)
{
    if (!bus.isConnected())
        return;
    ask(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"));
    ask(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor"));
}

void ReduceMotion::setReduced(bool reduced)
{
    // Two answers asking for stillness thus emit changed() once.
    if (reduced == isReduced)
        return;
    isReduced = reduced;
    Q_EMIT changed();
}

void ReduceMotion::ask(const QString& group, const QString& key)
{
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << group << key;
    // Owned by this object, so no answer is delivered after its end.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kAnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QVariant> reply = *done;
        // An answer can only switch the flag on: a "no" or an error from one key never undoes the
        // other's "yes", whichever comes first.
        if (!reply.isError() && asksForStillness(key, unwrapped(reply.value())))
            setReduced(true);
    });
}
