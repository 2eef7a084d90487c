/*
 * Tests the search for agent programs and the running of tools against fake login shells, which
 * are scripts written into a fresh home. A test points SHELL at such a script, has the path probed
 * and compares what AgentEnv answers; marker files in $HOME tell it when a probe started and how
 * often. SHELL has to be set before the probe that should read it. The main thread gets its answer
 * without waiting for a running probe, so a test that needs the finished path asks from another
 * thread or probes anew first. The last tests run real children through /bin/sh or a script and
 * check output, environment and time limit.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QtConcurrent>
#include <csignal>
#include <future>

namespace {
// A login shell that greets, sets PATH as given, then runs the probe's command line and
// records each start in $HOME/shell-starts.
QString fakeLoginShell(const QByteArray& loginPath)
{
    // Called as `login-shell -ilc <command>`, so $1 is the flags and $2 the probe's command line.
    // The greetings put noise before and after the probe's output, so the path has to be cut out
    // at its markers. /bin/sh is named in full because a login path such as /a:/b holds no sh.
    return TestEnv::writeScript("login-shell",
        "#!/bin/sh\n"
        "echo \"$1\" >> \"$HOME/shell-starts\"\n"
        "echo 'Willkommen zurück'\n"
        "PATH='" + loginPath + "'\n"
        "/bin/sh -c \"$2\"\n"
        "echo ' Tschüss'\n");
}

// A login shell that waits for $HOME/go before it answers with `loginPath`; each start adds a
// line to $HOME/probing.
QString waitingLoginShell(const QByteArray& loginPath)
{
    // Ignores the probe's command line and prints the marked answer itself. The search path stays
    // as inherited, because the loop needs to find `sleep`.
    return TestEnv::writeScript("login-shell",
        "#!/bin/sh\necho start >> \"$HOME/probing\"\n"
        "while [ ! -e \"$HOME/go\" ]; do sleep 0.02; done\n"
        "printf '__NBPATH__" + loginPath + "__'\n");
}

// Off the main thread a caller waits for the probe. Not QtConcurrent: a future waited for may
// run on the waiting thread.
std::future<QString> pathOnAThread()
{
    // Without launch::async the call could be deferred until get() and would then run on the main
    // thread, which does not wait for the probe.
    return std::async(std::launch::async, [] { return AgentEnv::path(); });
}

QString pathOffTheMainThread()
{
    return pathOnAThread().get();
}

// The order counts, as the tests compare the joined list. Home is read at each call because init()
// asks for a fresh one before each test.
QStringList fallbackFolders()
{
    const QString home = TestEnv::home();
    return {home + "/.local/bin", home + "/.npm-global/bin", "/opt/homebrew/bin", "/usr/local/bin",
            home + "/.bun/bin",   home + "/.volta/bin",      "/usr/bin",          "/bin",
            "/usr/sbin",          "/sbin"};
}

// The permissions are set after writing, so they are exact whatever the umask allowed. A file
// without ExeOwner stands for a program that cannot be started.
void writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    TestEnv::writeFile(path, content);
    QFile::setPermissions(path, permissions);
}

// Gone, or a zombie waiting to be reaped by whoever adopted it.
bool processEnded(const QString& pid)
{
    const QString stat = TestEnv::readText("/proc/" + pid + "/stat");
    // The state letter follows the name in parentheses: "4711 (sleep) Z 1" gives "Z 1" after the
    // first ") ". An empty text means that the process has no stat file any more.
    return stat.isEmpty() || stat.section(") ", 1).startsWith('Z');
}
}

class AgentEnvTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    // Runs before each data row too, so a row starts with no shell-starts, probing or go file and
    // no remembered path from the row before.
    void init()
    {
        TestEnv::freshHome();
        AgentEnv::resetCaches();
    }

    void searchPathFromLoginShell_data()
    {
        QTest::addColumn<QByteArray>("loginPath");
        QTest::addColumn<QStringList>("front");
        // The pieces are /a, /b, an empty one and /usr/bin. The expected path is those three
        // folders followed by the nine fallback folders other than /usr/bin.
        QTest::newRow("empty piece dropped, /usr/bin once") << QByteArray("/a:/b::/usr/bin")
                                                            << QStringList{"/a", "/b", "/usr/bin"};
        // The closing marker is `__` as well, so the answer ends after /a, and both b and /c are
        // lost.
        QTest::newRow("cut at the first __") << QByteArray("/a__b:/c") << QStringList{"/a"};
        QTest::newRow("duplicates kept") << QByteArray("/a:/a") << QStringList{"/a", "/a"};
    }
    void searchPathFromLoginShell()
    {
        QFETCH(QByteArray, loginPath);
        QFETCH(QStringList, front);
        qputenv("SHELL", fakeLoginShell(loginPath).toUtf8());
        QStringList expected = front;
        // A fallback folder that the login path already names keeps its place there and is not
        // appended a second time.
        for (const QString& folder : fallbackFolders())
            if (!front.contains(folder))
                expected.append(folder);
        QCOMPARE(pathOffTheMainThread(), expected.join(':'));
        // A single line shows that the shell was started once, as an interactive login shell with
        // a command.
        QCOMPARE(TestEnv::readText(TestEnv::home() + "/shell-starts"), QString("-ilc\n"));
    }

    void searchPathWithoutMarkerIsTheFallback()
    {
        // The opening marker is there but the closing one is missing, so /a must not be taken
        // over. The second script below prints no marker at all.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\necho '__NBPATH__/a'\n").toUtf8());
        QCOMPARE(pathOffTheMainThread(), fallbackFolders().join(':'));
        // Without the reset, the remembered path could answer the second comparison and the second
        // script would go untested.
        AgentEnv::resetCaches();
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\necho 'kein Pfad'\n").toUtf8());
        QCOMPARE(pathOffTheMainThread(), fallbackFolders().join(':'));
    }

    void oneProbeForConcurrentCallers()
    {
        // The sleep keeps the first probe busy while the second caller arrives. Both must then
        // share its answer, which the single "start" line proves.
        qputenv("SHELL", TestEnv::writeScript("login-shell",
            "#!/bin/sh\necho start >> \"$HOME/shell-starts\"\nsleep 1\nprintf '__NBPATH__/x__'\n").toUtf8());
        auto first = pathOnAThread();
        auto second = pathOnAThread();
        const QString firstPath = first.get();
        QCOMPARE(firstPath, second.get());
        QVERIFY(firstPath.startsWith("/x:"));
        QCOMPARE(TestEnv::readText(TestEnv::home() + "/shell-starts"), QString("start\n"));
    }

    // While the search path is probed anew, the main thread finds with the last one instead of
    // waiting for the login shell, and remembers nothing it found that way.
    void findOnTheMainThreadDoesNotWaitForAProbe()
    {
        QTemporaryDir first, second;
        writeFile(first.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(second.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SHELL", fakeLoginShell(first.path().toUtf8()).toUtf8());
        SavedShell::probeAnew();
        QCOMPARE(AgentEnv::find("tool"), std::optional<QString>(first.path() + "/tool"));

        // Set only after the first shell has answered, so the path last known is the one with the
        // first folder.
        qputenv("SHELL", waitingLoginShell(second.path().toUtf8()).toUtf8());
        auto probe = QtConcurrent::run([] {
            AgentEnv::probeAgain();
            return AgentEnv::path();
        });
        // Waits until the new shell is really running; otherwise the next lookup could come before
        // the probe. It also means the pool has started the task, so result() below cannot pull it
        // onto the main thread.
        QTRY_VERIFY(QFile::exists(TestEnv::home() + "/probing"));
        QCOMPARE(AgentEnv::find("tool"), std::optional<QString>(first.path() + "/tool"));
        QVERIFY(AgentEnv::path().startsWith(first.path() + ":"));
        // The go file does not exist yet, so the answers above were given while the probe was
        // still open.
        QVERIFY(!probe.isFinished());

        TestEnv::writeFile(TestEnv::home() + "/go", "");
        QVERIFY(probe.result().startsWith(second.path() + ":"));
        // Had the lookup made during the probe been remembered, this would still give the tool in
        // the first folder.
        QCOMPARE(AgentEnv::find("tool"), std::optional<QString>(second.path() + "/tool"));
    }

    // Before the first probe has answered, the main thread looks at the app's own search path and
    // the usual folders instead of waiting, remembers nothing found that way, and finds with the
    // login shell's path once it is there. The app starts the probe at launch; without that, the
    // first lookup starts it.
    void firstProbeLeavesTheMainThreadTheAppsOwnPath_data()
    {
        QTest::addColumn<bool>("startedAtLaunch");
        QTest::newRow("started at launch") << true;
        QTest::newRow("started by the first lookup") << false;
    }
    void firstProbeLeavesTheMainThreadTheAppsOwnPath()
    {
        QFETCH(bool, startedAtLaunch);
        QTemporaryDir own, login;
        writeFile(own.path() + "/early", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(login.path() + "/late", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray appPath = qgetenv("PATH");
        // PATH belongs to the whole process. The guard puts it back even when a failed check
        // leaves the function early.
        const auto restorePath = qScopeGuard([&appPath] { qputenv("PATH", appPath); });
        // The old path stays behind the new folder because the waiting shell needs `sleep` from
        // it.
        qputenv("PATH", own.path().toUtf8() + ":" + appPath);
        qputenv("SHELL", waitingLoginShell(login.path().toUtf8()).toUtf8());

        if (startedAtLaunch)
            AgentEnv::probeInBackground();
        // In the second row this lookup is what starts the probe. The program lies only in the
        // login folder, so it cannot be found before the shell answers.
        QCOMPARE(AgentEnv::find("late"), std::nullopt);
        QCOMPARE(AgentEnv::find("early"), std::optional<QString>(own.path() + "/early"));
        QTRY_VERIFY(QFile::exists(TestEnv::home() + "/probing"));
        QVERIFY(AgentEnv::path().startsWith(own.path() + ":"));
        QVERIFY(AgentEnv::path().contains(TestEnv::home() + "/.npm-global/bin"));
        QCOMPARE(AgentEnv::lastFound("late"), std::nullopt);

        TestEnv::writeFile(TestEnv::home() + "/go", "");
        // Retries while events are processed, until the probe has answered. It could not succeed
        // if the early miss for "late" had been remembered.
        QTRY_COMPARE(AgentEnv::find("late"), std::optional<QString>(login.path() + "/late"));
        QVERIFY(AgentEnv::path().startsWith(login.path() + ":"));
        QCOMPARE(TestEnv::readText(TestEnv::home() + "/probing"), QString("start\n"));
    }

    void findTakesFirstExecutableAndRemembersMisses()
    {
        QTemporaryDir first, second;
        writeFile(first.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner);
        writeFile(second.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SHELL", fakeLoginShell((first.path() + ":" + second.path()).toUtf8()).toUtf8());
        SavedShell::probeAnew();

        QCOMPARE(AgentEnv::find("tool"), std::optional<QString>(second.path() + "/tool"));
        QCOMPARE(AgentEnv::find("neu"), std::nullopt);
        // Both temporary folders lie side by side, so joined to the first one this name would
        // reach the second folder's tool. The miss shows that a name with a path in it is refused.
        QCOMPARE(AgentEnv::find("../" + QFileInfo(second.path()).fileName() + "/tool"), std::nullopt);

        writeFile(first.path() + "/neu", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The file exists now, but the remembered miss holds until the path is probed anew.
        QCOMPARE(AgentEnv::find("neu"), std::nullopt);
        SavedShell::probeAnew();
        QCOMPARE(AgentEnv::find("neu"), std::optional<QString>(first.path() + "/neu"));
    }

    // A program removed after it was found is not offered again from the remembered lookup.
    void findForgetsAVanishedProgram()
    {
        QTemporaryDir first, second;
        writeFile(second.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SHELL", fakeLoginShell((first.path() + ":" + second.path()).toUtf8()).toUtf8());
        SavedShell::probeAnew();
        QCOMPARE(AgentEnv::find("tool"), std::optional<QString>(second.path() + "/tool"));

        // The remembered hit points at this file. The next lookup has to notice that it is gone,
        // and the miss then takes its place.
        QVERIFY(QFile::remove(second.path() + "/tool"));
        QCOMPARE(AgentEnv::find("tool"), std::nullopt);
        writeFile(first.path() + "/tool", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(AgentEnv::find("tool"), std::nullopt); // a miss is still remembered
    }

    void toolEnvironmentHasTheSearchPath()
    {
        qputenv("SHELL", fakeLoginShell("/a").toUtf8());
        qputenv("NUBRIK_TEST_MARK", "bleibt");
        // Has the login path ready first, since toolEnvironment() is called on the main thread and
        // would not wait for it.
        SavedShell::probeAnew();
        const QProcessEnvironment environment = AgentEnv::toolEnvironment();
        QCOMPARE(environment.value("PATH"), pathOffTheMainThread());
        QCOMPARE(environment.value("NUBRIK_TEST_MARK"), QString("bleibt"));
    }

    void runGivesBothOutputs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("output");
        QTest::newRow("error output only") << "echo fehlt >&2" << "fehlt\n";
        // The order survives only if both outputs are read as one stream.
        QTest::newRow("both, in order") << "echo a; echo b >&2; echo c" << "a\nb\nc\n";
        // `read` fails at once on end of file; with an input left open the child would wait until
        // the limit.
        QTest::newRow("input at end of file") << "read answer || echo eof" << "eof\n";
        // The byte 0xFF cannot occur in UTF-8, and the result is empty text instead of a
        // replacement character.
        QTest::newRow("invalid UTF-8") << "printf '\\377'" << "";
    }
    void runGivesBothOutputs()
    {
        QFETCH(QString, script);
        QFETCH(QString, output);
        QCOMPARE(AgentEnv::run("/bin/sh", {"-c", script}, 30), output);
    }

    void runWithEnvironmentReplacesIt()
    {
        QProcessEnvironment environment;
        environment.insert("A", "1");
        // HOME is empty in the child, so nothing of the app's own environment is mixed in.
        QCOMPARE(AgentEnv::run("/bin/sh", {"-c", "echo \"$A|$HOME\""}, 30, environment), QString("1|\n"));
    }

    void runOfMissingExecutableIsEmpty()
    {
        QCOMPARE(AgentEnv::run(TestEnv::home() + "/gibt-es-nicht", {}, 30), QString());
    }

    // The limit stops the child and every helper it started, even those that ignore the
    // request to terminate, and keeps what was written until then. A child that ends in time
    // returns at once, although a helper still holds the pipe.
    void runStopsTheGroupAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("helperStopped");
        QTest::newRow("sleeps") << QByteArray("sleep 60 & echo $! > \"$HOME/helper\"; sleep 60\n") << true;
        // An ignored signal stays ignored across exec, so shell and helper both survive the
        // request to terminate and need the harder kill. The exec makes $! the pid of the sleep
        // itself.
        QTest::newRow("ignores terminate")
            << QByteArray("trap '' TERM; (trap '' TERM; exec sleep 60) & echo $! > \"$HOME/helper\"; "
                          "while :; do sleep 1; done\n")
            << true;
        // The helper inherits the output pipe and holds it for 60 s, so run() has to return on the
        // child's exit and not on the end of the pipe.
        QTest::newRow("ends, helper keeps pipe")
            << QByteArray("(exec sleep 60) & echo $! > \"$HOME/helper\"; exit 0\n") << false;
    }
    void runStopsTheGroupAtTheLimit()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, helperStopped);
        const QString tool = TestEnv::writeScript("slow", "#!/bin/sh\necho begonnen\n" + body);
        QElapsedTimer clock;
        clock.start();
        const QString output = AgentEnv::run(tool, {}, 1);
        // The bound lies well below the 60 s of the sleeping processes and leaves room for a slow
        // machine.
        QVERIFY2(clock.elapsed() < 20000, "run waited for the sleeping tool");
        QCOMPARE(output, QString("begonnen\n"));
        const QString helper = TestEnv::readText(TestEnv::home() + "/helper").trimmed();
        QVERIFY(!helper.isEmpty());
        // A stopped helper may take a moment to vanish, hence the polling. In the other case it
        // outlives run(), and the test ends it itself.
        if (helperStopped)
            QTRY_VERIFY_WITH_TIMEOUT(processEnded(helper), 10000);
        else
            ::kill(helper.toInt(), SIGKILL);
    }
};

NUBRIK_TEST(AgentEnvTests);
#include "AgentEnvTests.moc"
