#include "PrivateBus.h"
#include "TestRegistry.h"
#include "platform/TrayHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <optional>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Stands in for a desktop's StatusNotifierItem watcher.
class WatcherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
public:
    std::atomic<bool> hostRegistered = false;
    bool isHostRegistered() const { return hostRegistered; }
};

// The watcher answers from a thread of its own, as a desktop's would from its process, while
// the app side waits for the answer. It is made, registered, unregistered and deleted in that
// thread: the bus hangs helper objects onto it that must live where it lives.
class FakeWatcher {
public:
    FakeWatcher()
    {
        anchor.moveToThread(&thread);
        thread.start();
        inThread([this] { watcher = new WatcherObject; });
    }
    ~FakeWatcher()
    {
        inThread([this] {
            if (registeredOn)
                registeredOn->unregisterObject(kPath);
            delete watcher;
        });
        thread.quit();
        thread.wait();
    }
    FakeWatcher(const FakeWatcher&) = delete;
    FakeWatcher& operator=(const FakeWatcher&) = delete;

    void setHostRegistered(bool registered) { watcher->hostRegistered = registered; }

    bool registerOn(QDBusConnection bus)
    {
        bool registered = false;
        inThread([&] {
            registered = bus.registerObject(kPath, watcher,
                                            QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals);
        });
        if (registered)
            registeredOn = bus;
        return registered && bus.registerService(kWatcher);
    }

    void announceHost(QDBusConnection bus)
    {
        setHostRegistered(true);
        bus.send(QDBusMessage::createSignal(kPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered")));
    }

private:
    inline static const QString kPath = QStringLiteral("/StatusNotifierWatcher");

    template <typename Work>
    void inThread(Work work)
    {
        QMetaObject::invokeMethod(&anchor, work, Qt::BlockingQueuedConnection);
    }

    QThread thread;
    QObject anchor;
    WatcherObject* watcher = nullptr;
    std::optional<QDBusConnection> registeredOn;
};

// Connection names are per process: every test takes new ones.
QString unique(const QString& name)
{
    return name + QUuid::createUuid().toString(QUuid::Id128);
}
}

// The watch for a tray host, with the availability check simulated.
class TrayHostTests : public QObject {
    Q_OBJECT
private slots:
    void aHostThereAtStartIsFoundAtOnce()
    {
        TrayHost host([] { return true; }, QDBusConnection(QString()));
        QSignalSpy found(&host, &TrayHost::found);
        QSignalSpy missing(&host, &TrayHost::missing);
        host.start();
        QCOMPARE(found.count(), 1);
        QCOMPARE(missing.count(), 0);
        QVERIFY(host.isThere());
    }

    // No host at start: said once; the host that comes later is found as soon as the bus
    // tells of it (a watcher appears, or a host registers with it), without waiting for the poll.
    void aHostThatComesLaterIsFound_data()
    {
        QTest::addColumn<bool>("watcherFirst");
        QTest::newRow("watcher appears") << false;
        QTest::newRow("host registers with a running watcher") << true;
    }
    void aHostThatComesLaterIsFound()
    {
        QFETCH(bool, watcherFirst);
        PrivateBus daemon;
        if (daemon.address().isEmpty())
            QSKIP("dbus-daemon is not available");
        const QDBusConnection bus = daemon.connect(unique("tray-app"));
        QDBusConnection desktop = daemon.connect(unique("tray-desktop"));
        FakeWatcher watcher;
        if (watcherFirst)
            QVERIFY(watcher.registerOn(desktop));

        TrayHost host([&] { return TrayHost::statusNotifierHost(bus); }, bus);
        QSignalSpy found(&host, &TrayHost::found);
        QSignalSpy missing(&host, &TrayHost::missing);
        host.start();
        QCOMPARE(missing.count(), 1);
        QCOMPARE(found.count(), 0);

        if (watcherFirst) {
            watcher.announceHost(desktop);
        } else {
            watcher.setHostRegistered(true);
            QVERIFY(watcher.registerOn(desktop));
        }
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, 5000);
        QVERIFY(host.isThere());
        QCOMPARE(missing.count(), 1);
    }

    void statusNotifierHostAsksTheWatcher()
    {
        PrivateBus daemon;
        if (daemon.address().isEmpty())
            QSKIP("dbus-daemon is not available");
        const QDBusConnection bus = daemon.connect(unique("asker"));
        QVERIFY(!TrayHost::statusNotifierHost(bus)); // no watcher at all
        FakeWatcher watcher;
        QVERIFY(watcher.registerOn(daemon.connect(unique("watcher"))));
        QVERIFY(!TrayHost::statusNotifierHost(bus)); // a watcher without host
        watcher.setHostRegistered(true);
        QVERIFY(TrayHost::statusNotifierHost(bus));
        QVERIFY(!TrayHost::statusNotifierHost(QDBusConnection(QString())));
    }
};

NUBRIK_TEST(TrayHostTests);
#include "TrayHostTests.moc"
