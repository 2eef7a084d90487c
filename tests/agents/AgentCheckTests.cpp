/*
 * Tests how AgentCheck finds node and the agents on the login shell's search path, shortens their
 * version output, reads their login state and settles the default agent. Each test starts in a
 * fresh home, and installOnly() or a folder of its own decides what the fake shell's path holds.
 * AgentCheck is one shared object whose check goes on after refresh() returns, so the tests wait
 * with waitForCheck() before they compare results. cleanup() waits once more, so that no check
 * runs on into the next test.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "core/AppEvents.h"

#include <QSignalSpy>
#include <QTest>

namespace {

void waitForCheck()
{
    // The macro keeps the event loop running while it polls, so the check's results can arrive; it
    // gives up after 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!AgentCheck::shared().checking(), 60000);
}

AgentCheck::Tool tool(bool installed, std::optional<QString> version, bool loggedIn, const QString& output)
{
    return {installed, version, loggedIn, output};
}

}

class AgentCheckTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;

    // A search path of one folder holding the given fake agents and a node that greets
    // with a blank line before its version.
    void installOnly(const QStringList& agents)
    {
        const QString folder = shell.folderWith(agents);
        TestEnv::writeFile(folder + "/node", "#!/bin/sh\nprintf '\\n  v22.1.0\\nzweite Zeile\\n'\n");
        // setPermissions() replaces the whole set, so reading and writing are named again beside
        // the execute right that the script needs to run.
        QFile::setPermissions(folder + "/node", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        shell.usePath({folder});
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        // Environment variables outlive a test in the same process; without this, the values set
        // in bothInstalled() or by a data row would leak into the next one.
        qunsetenv("CODEX_HOME");
        qunsetenv("NUBRIK_FAKE_LOGGED_IN");
    }
    void cleanup() { waitForCheck(); }

    void bothInstalled()
    {
        installOnly({"claude", "codex"});
        // Left unset, an installed claude counts as logged in, as the last row of
        // loginAndDefaultAgent_data() expects. Here claude is logged out while codex is logged in
        // through its auth.json, so mixing up the two would show.
        qputenv("NUBRIK_FAKE_LOGGED_IN", "false");
        TestEnv::writeFile(TestEnv::home() + "/.codex/auth.json", "{}");
        QSignalSpy changed(&AgentCheck::shared(), &AgentCheck::changed);
        AgentCheck::shared().refresh(false);
        QVERIFY(AgentCheck::shared().checking());
        waitForCheck();
        QVERIFY(AgentCheck::shared().checked());
        QCOMPARE(changed.size(), 2);
        // The output loses its outer blanks and line breaks but keeps the inner break, while the
        // version is the first line alone.
        QCOMPARE(AgentCheck::shared().node(), tool(true, "v22.1.0", false, "v22.1.0\nzweite Zeile"));
        QCOMPARE(AgentCheck::shared().claude(), tool(true, "2.1.3", false, "2.1.3 (Claude Code)"));
        QCOMPARE(AgentCheck::shared().codex(), tool(true, "codex-cli 0.177.0", true, "codex-cli 0.177.0"));
        QCOMPARE(AgentCheck::shared().tool(Agent::codex), AgentCheck::shared().codex());
        // Nothing was stored in the fresh home, and with both agents installed the default is
        // claude.
        QCOMPARE(Defaults::shared().stringValue(kDefaultAgent), QString("claude"));
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("shown");
        const QString longLine = QString(80, 'x');
        QTest::newRow("claude: its name in brackets goes") << "2.1.351 (Claude Code)\n" << "2.1.351";
        QTest::newRow("a name after the number goes") << "git version 2.39.5 (Apple Git-154)" << "git version 2.39.5";
        // Cutting this bracket as in the rows above would leave "Werkzeug", a line without its
        // version.
        QTest::newRow("a bracket holding the only number stays") << "Werkzeug (1.2)" << "Werkzeug (1.2)";
        QTest::newRow("a bracket inside the line stays") << "tool (beta) 3.1 stabil" << "tool (beta) 3.1 stabil";
        // The warning contains a number too, the 13, yet the line with the dotted 0.177.0 has to
        // win.
        QTest::newRow("a warning first") << "WARNING: proceeding, even though we could not update PATH: Permission denied (os error 13)\n"
                                            "codex-cli 0.177.0\n"
                                         << "codex-cli 0.177.0";
        // The last line holds a dotted number as well, so this row also checks that the first
        // match wins and that no carriage return is left over.
        QTest::newRow("blank lines and indent") << "\r\n\n   v22.1.0\r\nzweite Zeile 1.2" << "v22.1.0";
        QTest::newRow("no number: the first line") << "\nunbekannt\nnoch etwas\n" << "unbekannt";
        QTest::newRow("a dotted word is no number") << "build.7 fertig\nnode v18.19.1" << "node v18.19.1";
        // "tool 1.0 " takes 9 characters, so 50 of the 80 x remain; with the ellipsis (U+2026) the
        // result is 60 characters long.
        QTest::newRow("long line shortened") << "tool 1.0 " + longLine << QString("tool 1.0 " + longLine).left(59) + QChar(0x2026);
        QTest::newRow("tabs become blanks") << "tool\t\t3.4.5" << "tool 3.4.5";
        QTest::newRow("empty") << "  \n\t\n" << QString();
    }
    void versionLine()
    {
        QFETCH(QString, output);
        QFETCH(QString, shown);
        // A missing version is compared as an empty string here, so the next line has to check
        // that it is really absent and not an empty text.
        QCOMPARE(AgentCheck::versionLine(output).value_or(QString()), shown);
        QCOMPARE(AgentCheck::versionLine(output).has_value(), !shown.isEmpty());
    }

    void loginAndDefaultAgent_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("codexCredentials");
        QTest::addColumn<QString>("storedDefault");
        QTest::addColumn<bool>("claudeLoggedIn");
        QTest::addColumn<bool>("codexLoggedIn");
        QTest::addColumn<QString>("defaultAgent");
        QTest::newRow("only codex") << QStringList{"codex"} << false << "" << false << false << "codex";
        // A stored choice stays even though the chosen agent is not installed; only the row above,
        // with nothing stored, switches to codex.
        QTest::newRow("only codex, default already chosen") << QStringList{"codex"} << false << "claude" << false << false
                                                             << "claude";
        // The codex login hangs on the credentials file alone, so it is reported without the
        // program. With neither agent installed the default stays claude.
        QTest::newRow("neither, codex credentials left") << QStringList{} << true << "" << false << true << "claude";
        QTest::newRow("claude logged in") << QStringList{"claude"} << false << "" << true << false << "claude";
    }
    void loginAndDefaultAgent()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, codexCredentials);
        QFETCH(QString, storedDefault);
        QFETCH(bool, claudeLoggedIn);
        QFETCH(bool, codexLoggedIn);
        QFETCH(QString, defaultAgent);
        installOnly(installed);
        // CODEX_HOME points away from ~/.codex, which bothInstalled() uses, so these rows also
        // prove that the variable is followed.
        if (codexCredentials) {
            qputenv("CODEX_HOME", (TestEnv::home() + "/codex-home").toUtf8());
            TestEnv::writeFile(TestEnv::home() + "/codex-home/auth.json", "{}");
        }
        if (!storedDefault.isEmpty())
            Defaults::shared().set(kDefaultAgent, storedDefault);
        AgentCheck::shared().refresh(true);
        waitForCheck();
        QCOMPARE(AgentCheck::shared().claude().installed, installed.contains("claude"));
        QCOMPARE(AgentCheck::shared().codex().installed, installed.contains("codex"));
        QCOMPARE(AgentCheck::shared().claude().loggedIn, claudeLoggedIn);
        QCOMPARE(AgentCheck::shared().codex().loggedIn, codexLoggedIn);
        if (!installed.contains("codex"))
            QCOMPARE(AgentCheck::shared().codex().version, std::nullopt);
        QCOMPARE(Defaults::shared().stringValue(kDefaultAgent), defaultAgent);
    }

    // A request during a check is dropped, fresh search path included.
    void refreshWhileCheckingIsDropped()
    {
        TestEnv::writeFile(TestEnv::home() + "/starts", "");
        const QString folder = shell.folderWith({"claude"});
        // This login shell adds one "x" line to the file at each start before it prints the search
        // path between its markers, so the file counts the starts.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\necho x >> \"$HOME/starts\"\n"
                                                             "printf '__NBPATH__%s__' '" + folder.toUtf8() + "'\n").toUtf8());
        SavedShell::probeAnew();
        QSignalSpy changed(&AgentCheck::shared(), &AgentCheck::changed);
        AgentCheck::shared().refresh(false);
        // Follows with no event loop in between, so the first check is still under way when this
        // request comes.
        AgentCheck::shared().refresh(true);
        waitForCheck();
        // Two signals are what a single check gives in bothInstalled(), so the second request
        // added none.
        QCOMPARE(changed.size(), 2);
        QFile starts(TestEnv::home() + "/starts");
        QVERIFY(starts.open(QIODevice::ReadOnly));
        // A single line means the shell was started once, although the second request passed true.
        QCOMPARE(starts.readAll(), QByteArray("x\n"));
    }

    void ensureFindsFreshInstall()
    {
        const QString folder = shell.folderWith({});
        shell.usePath({folder});
        // Shows that claude is missing before the link is made. The program then appears in a
        // folder already on the path, and ensure() has to notice it with no refresh() from the
        // test.
        QCOMPARE(AgentEnv::find("claude"), std::nullopt);
        QVERIFY(QFile::link(TestEnv::fixture("bin/claude"), folder + "/claude"));
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        QVERIFY(AgentCheck::ensure(Agent::claude));
        QCOMPARE(setup.size(), 0);
    }

    void ensureOpensSetupForMissingAgent()
    {
        installOnly({"claude"});
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        QSignalSpy changed(&AgentCheck::shared(), &AgentCheck::changed);
        QVERIFY(!AgentCheck::ensure(Agent::codex));
        QCOMPARE(setup.size(), 1);
        // The first argument of the first signal names the missing agent, so the assistant can
        // open for codex although claude is installed.
        QCOMPARE(setup.first().first().toString(), QString("codex"));
        // ensure() answers at once here: it leaves no check running and emits no changed().
        QVERIFY(!AgentCheck::shared().checking());
        QCOMPARE(changed.size(), 0);
    }
};

NUBRIK_TEST(AgentCheckTests);
#include "AgentCheckTests.moc"
