#include "TestEnv.h"
#include "TestRegistry.h"
#include "preview/PreviewProcess.h"
#include "preview/views/PreviewRemoteWeb.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
constexpr int kTimeout = 10000;
// Chromium's first start on two loaded cores.
constexpr int kEngineTimeout = 60000;

// The processes below this one whose command line names `program`.
QList<QByteArray> descendants(const QByteArray& program)
{
    QList<QByteArray> parents{QByteArray::number(QCoreApplication::applicationPid())};
    QList<QByteArray> found;
    while (!parents.isEmpty()) {
        const QByteArray parent = parents.takeFirst();
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray stat = TestEnv::readBytes("/proc/" + pid + "/stat");
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.value(1) != parent)
                continue;
            parents << pid.toLatin1();
            if (TestEnv::readBytes("/proc/" + pid + "/cmdline").contains(program))
                found << pid.toLatin1();
        }
    }
    return found;
}

// Whether one of the processes still runs (an orphan no longer counts as below this one).
bool anyRuns(const QList<QByteArray>& pids)
{
    return std::any_of(pids.begin(), pids.end(), [](const QByteArray& pid) {
        const QByteArray stat = TestEnv::readBytes("/proc/" + pid + "/stat");
        return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
    });
}

bool waitForLoad(PreviewWebFrame& web, int timeout)
{
    QSignalSpy loaded(&web, &PreviewWebFrame::loaded);
    return loaded.wait(timeout);
}
}

class PreviewRemoteWebTests : public QObject {
    Q_OBJECT

private slots:
    void init() { PreviewProcess::setup() = {TestEnv::fixture("bin/preview-process"), {}, 0}; }
    void cleanup()
    {
        PreviewProcess::setup() = {};
        QTRY_VERIFY_WITH_TIMEOUT(PreviewProcess::shared().findChildren<QProcess*>().isEmpty(), kEngineTimeout);
    }

    // A lost process shows why in the view; the same stamp again leaves it at that, a reload
    // (a new stamp) opens the view in a new process.
    void aLostProcessShowsWhyUntilAReload()
    {
        const QString log = TestEnv::home() + "/zeilen.log";
        const QString crash = TestEnv::home() + "/absturz";
        TestEnv::writeFile(crash, "");
        qputenv("FAKE_PREVIEW_LOG", log.toUtf8());
        qputenv("FAKE_PREVIEW_CRASH", crash.toUtf8());
        auto web = std::make_unique<PreviewRemoteWeb>(TestEnv::home() + "/seite", 390);
        QVERIFY(web->problem().isEmpty());
        web->follow({"index.html", 1, false});
        QTRY_COMPARE_WITH_TIMEOUT(web->problem(), PreviewProcess::crashed, kTimeout);
        qunsetenv("FAKE_PREVIEW_CRASH");

        web->follow({"index.html", 1, true});
        web->follow({"index.html", 2, false});
        QVERIFY(waitForLoad(*web, kTimeout));
        QVERIFY(web->problem().isEmpty());
        const QStringList lines = TestEnv::readText(log).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[2].contains("\"open\":") && lines[3].contains("\"stamp\":2"), qPrintable(lines.join('\n')));

        QSignalSpy ended(&PreviewProcess::shared(), &PreviewProcess::ended);
        web.reset();
        QVERIFY(ended.wait(kTimeout));
        qunsetenv("FAKE_PREVIEW_LOG");
    }

    // The real thing: `nubrik` in its preview mode loads a site's page in a desktop and a
    // phone view, and once both are closed it ends with every helper of its engine; opened
    // again, it starts as the first time.
    void theRealProcessLoadsPagesAndEndsWithItsEngine()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("Qt WebEngine 6.4 does not run under AddressSanitizer");
#endif
        PreviewProcess::setup().program = NUBRIK_BINARY_DIR "/bin/nubrik";
        PreviewProcess::setup().arguments = {PreviewProcess::kFlag};
        const QString site = TestEnv::home() + "/seite";
        TestEnv::writeFile(site + "/index.html", "<!doctype html><h1>Hallo</h1>");
        for (int round = 0; round < 2; ++round) {
            auto desktop = std::make_unique<PreviewRemoteWeb>(site, 1440);
            auto phone = std::make_unique<PreviewRemoteWeb>(site, 390);
            QSignalSpy desktopLoaded(desktop.get(), &PreviewWebFrame::loaded);
            QSignalSpy phoneLoaded(phone.get(), &PreviewWebFrame::loaded);
            desktop->follow({"index.html", 1, false});
            phone->follow({"index.html", 1, false});
            QTRY_VERIFY_WITH_TIMEOUT(desktopLoaded.size() == 1 && phoneLoaded.size() == 1, kEngineTimeout);
            QVERIFY(desktop->problem().isEmpty() && phone->problem().isEmpty());
            const QList<QByteArray> engine = descendants("QtWebEngineProcess") + descendants("--vorschau-prozess");
            QVERIFY(engine.size() > 1);

            QSignalSpy ended(&PreviewProcess::shared(), &PreviewProcess::ended);
            desktop.reset();
            phone.reset();
            QVERIFY(ended.wait(kEngineTimeout));
            QTRY_VERIFY_WITH_TIMEOUT(!anyRuns(engine), kEngineTimeout);
        }
    }
};

NUBRIK_TEST(PreviewRemoteWebTests);
#include "PreviewRemoteWebTests.moc"
