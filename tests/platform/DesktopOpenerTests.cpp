/*
 * Checks which program is asked to open or reveal something, without starting a real desktop
 * application. A fake xdg-open writes what it was given to a log in the test home, and a fake file
 * manager on a private bus collects the URIs sent to it. Each test calls DesktopOpener and then
 * polls the log or the collected list, because the answer comes from another process or over the
 * bus. init() must set the log path before anything is opened.
 */
#include "PrivateBus.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/DesktopOpener.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
constexpr int kWaitMs = 10000;

// A log that does not exist yet reads as an empty list, so polling can begin before the first
// entry is written. Skipping empty parts drops the piece after the final newline.
QStringList opened(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
}
}

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    // The second argument is the startup id of the FileManager1 interface. It has to be in the
    // signature for the call to match, though its value plays no part here.
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// Opening and revealing through the fake xdg-open in tests/fixtures/bin and a fake file manager.
class DesktopOpenerTests : public QObject {
    Q_OBJECT

    QString log() const { return TestEnv::home() + "/open.log"; }

private slots:
    void init()
    {
        TestEnv::freshHome();
        TestEnv::useFakeTools();
        qputenv("NUBRIK_OPEN_LOG", log().toUtf8());
    }

    void opensAddressesWithTheDefaultApplication()
    {
        QVERIFY(DesktopOpener::open(QUrl("http://127.0.0.1:7317/?session=local:claude-code:abc")));
        QVERIFY(DesktopOpener::open(QUrl::fromLocalFile(TestEnv::home() + "/run.jsonl")));
        QVERIFY(!DesktopOpener::open(QUrl("--help"))); // no scheme: never an option for xdg-open
        QTRY_COMPARE_WITH_TIMEOUT(opened(log()),
                                  (QStringList{"http://127.0.0.1:7317/?session=local:claude-code:abc",
                                               TestEnv::home() + "/run.jsonl"}),
                                  kWaitMs);
    }

    // The program's own links never go through xdg-open, whose generic mode takes them for files.
    void ownLinksStayInside()
    {
        QList<QUrl> handled;
        // The handler holds a reference to the local list, and the registration outlasts this
        // function. It is therefore replaced by an empty one at the end, before the list goes
        // away.
        DesktopOpener::handleScheme(QStringLiteral("nubrik2"), [&handled](const QUrl& link) { handled.append(link); });
        QVERIFY(DesktopOpener::open(QUrl("nubrik2://inbox")));
        QVERIFY(DesktopOpener::open(QUrl("https://kalmora.example/")));
        QCOMPARE(handled, QList<QUrl>{QUrl("nubrik2://inbox")});
        QTRY_COMPARE_WITH_TIMEOUT(opened(log()), QStringList{"https://kalmora.example/"}, kWaitMs);
        DesktopOpener::handleScheme(QStringLiteral("nubrik2"), {});
    }

    void revealFallsBackToTheFolderWithoutAFileManager()
    {
        // No socket exists at this path, so the connection is never established and reveal() has
        // to take its fallback.
        const QDBusConnection noBus = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus");
        QDir().mkpath(TestEnv::home() + "/projekt");
        DesktopOpener::reveal(TestEnv::home() + "/projekt", noBus);
        // log.txt is never created. Its parent folder is opened instead, so both calls log the
        // same path.
        DesktopOpener::reveal(TestEnv::home() + "/projekt/log.txt", noBus);
        QTRY_COMPARE_WITH_TIMEOUT(opened(log()).size(), 2, kWaitMs);
        QCOMPARE(opened(log()), QStringList(2, TestEnv::home() + "/projekt"));
        QDBusConnection::disconnectFromBus("no-bus");
    }

    void revealAsksTheFileManager()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not available");
        QDBusConnection service = bus.connect("fm-service");
        FakeFileManager manager;
        QVERIFY(service.registerService("org.freedesktop.FileManager1"));
        QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
        DesktopOpener::reveal(TestEnv::home(), bus.connect("fm-client"));
        QTRY_COMPARE_WITH_TIMEOUT(manager.shown, QStringList{QUrl::fromLocalFile(TestEnv::home()).toString()}, kWaitMs);
        // An empty log proves nothing straight after the call. The pause gives a wrongly started
        // xdg-open time to write its entry.
        QTest::qWait(200);
        QVERIFY(opened(log()).isEmpty());
    }
};

NUBRIK_TEST(DesktopOpenerTests);
#include "DesktopOpenerTests.moc"
