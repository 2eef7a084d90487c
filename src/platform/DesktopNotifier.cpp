#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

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

DesktopNotifier& DesktopNotifier::shared()
{
    static DesktopNotifier notifier(QDBusConnection::sessionBus());
    return notifier;
}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus)
    : bus(bus)
{
}

void DesktopNotifier::post(const QString& summary, const QString& body, Sound sound) const
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("NUBRIK") << 0u << QStringLiteral("nubrik") << summary << body << QStringList()
         << hints(sound) << -1;
    bus.send(call);
}
