/*
 * Checks the funnel-hack mode without a browser, at three levels: the folder rules of TestRoot
 * called directly, the refusal as seen from a started nubrik process, and the scan list and time
 * limit inside this process. The tests share the process-wide FunnelScanRun and its node finder,
 * so cleanup() puts both back after each test. The login shell is replaced once for the whole
 * class, while each test gets a fresh home.
 */
#include "NubrikRun.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "diagnostics/FunnelHackTest.h"
#include "diagnostics/TestRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <csignal>

namespace {
const QString kMarker = QLatin1String(FunnelHackTest::kMarker);

// Signal 0 delivers nothing and only asks whether the process exists. The check for pid > 0
// matters: empty text parses as 0, and kill(0, 0) addresses the test's own process group and would
// succeed.
bool alive(const QString& pidFile)
{
    const qint64 pid = TestEnv::readText(pidFile).trimmed().toLongLong();
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
}

// The funnel-hack test mode's own rules: which work folder it may empty, its scans and how a
// scan over its limit ends. The run against a real browser is FunnelHackRunTests.
class FunnelHackTestTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void initTestCase()
    {
        // The script runs the command it gets as its second argument with a fixed PATH, so tool
        // lookup does not depend on the login files of whoever runs the tests. SHELL has to be set
        // before the new probe.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/bin:/bin'\n/bin/sh -c \"$2\"\n").toUtf8());
        SavedShell::probeAnew();
    }

    void init() { TestEnv::freshHome(); }

    void cleanup()
    {
        // Runs after a failed test too, so a stub node script never reaches the next test.
        FunnelScanRun::nodeFinder() = [] { return AgentEnv::find("node"); };
        FunnelScanRun::shared().onFinish = nullptr;
    }

    // Folders are named relative to the test's home ("~"), made by `prepare`.
    void onlyItsOwnFoldersAreEmptied_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("usable");
        QTest::newRow("new") << "~/neu/tief" << true;
        QTest::newRow("empty") << "~/leer" << true;
        QTest::newRow("marked by an earlier run") << "~/frueher" << true;
        QTest::newRow("a user's file") << "~/eigen" << false;
        QTest::newRow("a link to an empty folder") << "~/verweis" << false;
        QTest::newRow("a file") << "~/datei" << false;
        QTest::newRow("home") << "~" << false;
        QTest::newRow("above home") << "~/.." << false;
        QTest::newRow("root") << "/" << false;
    }

    void onlyItsOwnFoldersAreEmptied()
    {
        QFETCH(QString, folder);
        QFETCH(bool, usable);
        const QString home = TestEnv::home();
        TestEnv::writeFile(home + "/eigen/notiz.txt", "meins");
        // Not empty, but the marker makes it acceptable: renewing has to remove the nested
        // funnel.json and leave just the marker.
        TestEnv::writeFile(home + "/frueher/" + kMarker, "");
        TestEnv::writeFile(home + "/frueher/a/funnelhack/funnel.json", "{}");
        QVERIFY(QDir().mkpath(home + "/leer"));
        QVERIFY(QFile::link(home + "/leer", home + "/verweis"));
        TestEnv::writeFile(home + "/datei", "x");
        // Only the leading "~" is replaced, then the path is normalised: "~/.." becomes the parent
        // of home, "~" home itself, and "/" stays as it is.
        const QString path = QDir::cleanPath(folder.startsWith('~') ? home + folder.mid(1) : folder);

        // A wrong verdict stops here, before anything could be deleted.
        QCOMPARE(TestRoot::usable(path, kMarker), usable);
        // The verdict of renew() has to agree with usable(). The listing includes hidden entries,
        // so leftovers starting with a dot would show up.
        QCOMPARE(TestRoot::renew(path, kMarker), usable);
        if (usable)
            QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kMarker});
        QCOMPARE(TestEnv::readText(home + "/eigen/notiz.txt"), QString("meins"));
    }

    void refusesAFolderWithUserFiles()
    {
        const QString folder = TestEnv::home() + "/arbeit";
        TestEnv::writeFile(folder + "/wichtig.txt", "nicht löschen");
        // Expecting the error as the one output line also shows that the mode stops before it
        // prints a title or starts a scan.
        const NubrikRun run = NubrikRun::start({"--funnelhack-test", "http://127.0.0.1:9", folder});
        QVERIFY2(run.status == 1, run.report());
        QCOMPARE(run.lines, QStringList{"Fehler: " + folder + " ist nicht leer und kein Testordner – nichts gelöscht."});
        QCOMPARE(TestEnv::readText(folder + "/wichtig.txt"), QString("nicht löschen"));
    }

    void scansFollowTheirTable()
    {
        // With or without the trailing slash the base gives the same addresses: the first scan's
        // URL ends in one slash, and "/mailtm" is joined without doubling it.
        for (const QString& base : {QString("http://127.0.0.1:8123"), QString("http://127.0.0.1:8123/")}) {
            const QList<FunnelHackTest::Scan> scans = FunnelHackTest::scans(FunnelHackTest::baseAddress(base), "/w");
            QStringList letters;
            for (const FunnelHackTest::Scan& scan : scans) {
                letters << scan.letter;
                QCOMPARE(scan.options.out, "/w/" + scan.letter + "/funnelhack");
            }
            QCOMPARE(letters, (QStringList{"a", "b", "w", "c", "d"}));
            QCOMPARE(scans[0].options.url, QString("http://127.0.0.1:8123/"));
            QCOMPARE(scans[1].options.env.value("MAILTM_BASE"), QString("http://127.0.0.1:8123/mailtm"));
        }
    }

    // A script that ignores the abort, the interrupt and the terminate is killed, and its end
    // is waited for, so the next scan starts.
    void aScanOverItsLimitIsStoppedWithItsGroup()
    {
        const QString pidFile = TestEnv::home() + "/kind.pid";
        // Ignored signals are inherited, so the background sleep shrugs off INT and TERM as well
        // and ends early only by a kill that reaches the whole group. Without STUBBORN the script
        // exits with 0 at once, which the second scan below uses.
        const QString stubborn = TestEnv::writeScript("node", "#!/bin/sh\ntrap '' INT TERM\n[ -n \"$STUBBORN\" ] || exit 0\n"
                                                               "sleep 60 & echo $! > '" + pidFile.toUtf8() + "'\nwait\n");
        FunnelScanRun::nodeFinder() = [stubborn] { return std::optional<QString>(stubborn); };
        FunnelHackTest::Scan scan;
        scan.letter = "a";
        scan.options.url = "http://127.0.0.1:9/";
        scan.options.out = TestEnv::home() + "/a/funnelhack";
        scan.options.env.insert("STUBBORN", "1");
        scan.limit = 1;

        QElapsedTimer clock;
        clock.start();
        // nullopt stands for a scan that was stopped, as opposed to an exit code. With a limit of
        // 1 the call has to be back within 1 + kStopWait seconds.
        QCOMPARE(FunnelHackTest::scan(scan), std::nullopt);
        QVERIFY(clock.elapsed() < qint64(scan.limit + FunnelHackTest::kStopWait) * 1000);
        QVERIFY(!FunnelScanRun::shared().running());
        // Polled, since a killed child can stay visible for a moment until it is reaped.
        QTRY_VERIFY(!alive(pidFile));

        // The same scan without the variable ends normally with 0, which shows that the shared
        // runner accepts work again after a forced stop.
        scan.options.env.clear();
        QCOMPARE(FunnelHackTest::scan(scan), std::optional(0));
    }
};

NUBRIK_TEST(FunnelHackTestTests);
#include "FunnelHackTestTests.moc"
