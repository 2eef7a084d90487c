/*
 * Runs a dbus-daemon as a child process with a configuration and socket in a temporary folder, and
 * hands out connections to it. The constructor waits until the daemon prints its address, so a
 * non-empty address means it is listening. The destructor closes the connections first and then
 * stops the daemon.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

namespace {
// The policy lets any client own any name and send to any other, so a test can register whatever
// service it needs.
QByteArray config(const QString& socketFolder)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" + socketFolder.toUtf8() + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}
}

PrivateBus::PrivateBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !folder.isValid())
        return;
    QFile file(folder.filePath(QStringLiteral("bus.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config(folder.path())) < 0)
        return;
    // Flushes the configuration before the daemon reads it.
    file.close();
    // `--nofork` keeps the daemon as this QProcess's own child, so the destructor can end it; the
    // address comes on standard output.
    daemon.start(program, {QStringLiteral("--config-file=") + file.fileName(), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000))
        return;
    // Ends with a full line, or when the daemon exits or stays silent for ten seconds.
    while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Open connections keep what objects registered on them, which the leak check would report.
    for (const QString& name : connections)
        QDBusConnection::disconnectFromBus(name);
    if (daemon.state() == QProcess::NotRunning)
        return;
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    // Remembered because Qt keeps named connections open until they are disconnected by name.
    connections.append(name);
    return QDBusConnection::connectToBus(busAddress, name);
}
