/*
 * Registers itself on a bus as the freedesktop notification service and keeps what `Notify`
 * receives.
 */
#include "FakeNotificationService.h"

bool FakeNotificationService::registerOn(QDBusConnection bus)
{
    // The object goes first, so whoever sees the service name appear can already call it.
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
        && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                     const QString& body, const QStringList&, const QVariantMap& hints, int)
{
    notices.append(Notice{appName, summary, body, hints});
    // The new count serves as the id: the first notice gets 1, and a replacing one gets a new id
    // too.
    return uint(notices.size());
}

QStringList FakeNotificationService::GetCapabilities()
{
    return capabilities;
}
