/*
 * Broadcasts a number for the application's launcher icon as a D-Bus signal, over the connection
 * given at construction or else the session bus.
 */
#include "LauncherCount.h"

#include <QVariantMap>

LauncherCount::LauncherCount(QDBusConnection connection)
    : connection(std::move(connection))
{
}

QDBusMessage LauncherCount::message(int count)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/nubrik"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // The count goes out as a 64-bit integer. For -2 it is 0 and hidden; for 3 it is 3 and
    // visible.
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(qMax(count, 0))},
        {QStringLiteral("count-visible"), count >= 1},
    };
    signal << QStringLiteral("application://") + desktopEntry << properties;
    return signal;
}

void LauncherCount::show(int count)
{
    if (!connection)
        connection = QDBusConnection::sessionBus();
    // Without a bus the update is dropped silently.
    if (connection->isConnected())
        connection->send(message(count));
}
