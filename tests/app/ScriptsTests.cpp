/*
 * Runs the installed scripts as real processes against a started app, with JSON on their standard
 * input, and judges exit code, output and running time. One app serves the whole class:
 * initTestCase starts it and the last test stops it, so the order of the slots matters.
 */
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "sessions/Store.h"
#include "agents/Installer.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
struct ScriptRun {
    int exitCode = -1;
    QByteArray out;
    qint64 milliseconds = 0;
};
}

// The installed agent scripts against the running nubrik.
class ScriptsTests : public QObject {
    Q_OBJECT

    RunningApp app;

    // The port goes in through the environment, so a script started here reaches the app of this
    // class and not another one on the machine.
    ScriptRun script(const QString& path, const QByteArray& input, const QStringList& arguments = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NUBRIK2_PORT", QString::number(app.port));
        process.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        process.start(path, arguments);
        process.write(input);
        // Ends the script's input; one that reads to the end would otherwise keep waiting.
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // A crashed script counts as -1, which the checks for 0 turn down.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), clock.elapsed()};
    }

private slots:
    void initTestCase()
    {
        // Set before the app starts; the 2500 ms bound in the permission test rests on this 3.
        Defaults::shared().set(Store::kApprovalTimeout, 3);
        QVERIFY(app.start());
        Installer::installScripts();
    }

    void scriptsAreInstalledExecutable()
    {
        for (const QString& path : {Installer::hookPath(), Installer::statusPath(), Installer::commandPath()})
            QCOMPARE(TestEnv::mode(path), 0755);
    }

    void statusLinePrintsTheModel()
    {
        const auto run = script(Installer::statusPath(), R"({"session_id":"s1","model":{"display_name":"Opus 4"}})");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("Opus 4"));
    }

    void permissionRequestWaitsForTheApprovalTimeout()
    {
        const auto run = script(Installer::hookPath(),
                                R"({"hook_event_name":"PermissionRequest","session_id":"s2","cwd":"/tmp/p",)"
                                R"("tool_name":"Bash","tool_input":{"command":"ls"}})");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
        // Half a second below the timeout leaves room for timer slack, while a script that
        // returned without waiting would still fail.
        QVERIFY2(run.milliseconds >= 2500, qPrintable(QString::number(run.milliseconds)));
    }

    // Runs last: it stops the app.
    void withoutNubrikTheStatusLineStaysSilent()
    {
        app.stop();
        const auto run = script(Installer::statusPath(), R"({"session_id":"s1"})");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
    }
};

NUBRIK_TEST(ScriptsTests);
#include "ScriptsTests.moc"
