/*
 * Starts a private dbus-daemon, sends launcher updates over one connection and checks what arrives
 * on a second; another test hands over a connection that could not be made. The listener's slot
 * fills two lists in step, so the same index in both belongs to one signal. They fill only while
 * the event loop runs, which is why the test waits for both signals before reading them.
 */
#include "TestRegistry.h"
#include "platform/LauncherCount.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Listens for the launcher signal on a private bus.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> updates;
    QStringList entries;
public slots:
    void onUpdate(const QString& entry, const QVariantMap& properties)
    {
        entries << entry;
        updates << properties;
    }
};

class LauncherCountTests : public QObject {
    Q_OBJECT
private slots:
    void signalCarriesCountAndVisibility()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        QProcess bus;
        // The daemon writes its address to standard output, which the read below waits for.
        // Without forking it stays this QProcess's own child, so terminate() reaches it.
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY(bus.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        {
            // Two names give two separate connections, so the signal really crosses the bus. The
            // inner scope drops these handles, the launcher and the listener before the names are
            // disconnected.
            QDBusConnection sender = QDBusConnection::connectToBus(address, "launcher-sender");
            QDBusConnection receiver = QDBusConnection::connectToBus(address, "launcher-receiver");
            QVERIFY(sender.isConnected() && receiver.isConnected());
            LauncherListener listener;
            // Empty service and path match any sender and any object path; interface and signal
            // name alone select.
            QVERIFY(receiver.connect({}, {}, "com.canonical.Unity.LauncherEntry", "Update", &listener,
                                     SLOT(onUpdate(QString, QVariantMap))));
            LauncherCount launcher(sender);
            launcher.show(3);
            launcher.show(0);
            QTRY_COMPARE_WITH_TIMEOUT(listener.updates.size(), 2, 10000);
            QCOMPARE(listener.entries.first(), QStringLiteral("application://nubrik.desktop"));
            QCOMPARE(listener.updates[0].value("count").toLongLong(), 3);
            QCOMPARE(listener.updates[0].value("count-visible").toBool(), true);
            // A count of 0 still sends an update, one that hides the badge: show(3) gives true,
            // show(0) false.
            QCOMPARE(listener.updates[1].value("count-visible").toBool(), false);
        }
        QDBusConnection::disconnectFromBus("launcher-sender");
        QDBusConnection::disconnectFromBus("launcher-receiver");
        bus.terminate();
        bus.waitForFinished(5000);
    }

    void withoutBusNothingHappens()
    {
        LauncherCount launcher(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
        launcher.show(5); // must neither block nor crash
        QDBusConnection::disconnectFromBus("no-bus");
    }
};

NUBRIK_TEST(LauncherCountTests);
#include "LauncherCountTests.moc"
