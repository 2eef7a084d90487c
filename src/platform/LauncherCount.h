#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

// The count on Nubrik's launcher icon (taskbar, dock): the Unity launcher-entry D-Bus signal
// that GNOME's and KDE's docks understand. Without a session bus nothing happens.
class LauncherCount {
public:
    explicit LauncherCount(QDBusConnection connection = QDBusConnection::sessionBus());

    // Shows `count` on the icon, or no count when it is below 1.
    void show(int count);

    static inline const QString desktopEntry = QStringLiteral("nubrik.desktop");
    static QDBusMessage message(int count);

private:
    QDBusConnection connection;
};
