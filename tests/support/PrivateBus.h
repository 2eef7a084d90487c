#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A D-Bus daemon of the test's own. It knows no service files, so nothing on it starts by
// itself: a service exists only when the test registers one.
class PrivateBus {
public:
    // Starts the daemon; `address()` stays empty when dbus-daemon is missing or fails.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return busAddress; }
    // A new connection to this bus, under a name unique in this process; closed with the bus.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir folder;
    QProcess daemon;
    QString busAddress;
    QStringList connections;
};
