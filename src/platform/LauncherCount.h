#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <optional>

// The count on Nubrik's launcher icon (taskbar, dock): the Unity launcher-entry D-Bus signal
// that GNOME's and KDE's docks understand. Without a session bus nothing happens.
class LauncherCount {
public:
    // On the session bus, reached when the first count is shown: connecting costs a start-up
    // that has not yet answered agents several milliseconds.
    LauncherCount() = default;
    explicit LauncherCount(QDBusConnection connection);

    // Shows `count` on the icon, or no count when it is below 1.
    void show(int count);

    static inline const QString desktopEntry = QStringLiteral("nubrik.desktop");
    static QDBusMessage message(int count);

private:
    std::optional<QDBusConnection> connection;
};
