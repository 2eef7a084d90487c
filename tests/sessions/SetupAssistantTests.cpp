/*
 * Drives the setup window with real processes: the agent check, a tmux server of the app's own and
 * shell scripts on a prepared search path. A test lays out that path in a fresh home folder, waits
 * for the check, clicks a step's button and reads what the scripts logged. The check, the setup
 * model, the tmux server and the environment outlive a single test. So each test that clicks a
 * button ends the watch, kills the server and restores PATH before it returns.
 */
#include "CodexTestTools.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "core/Defaults.h"
#include "platform/Tmux.h"
#include "sessions/SetupModel.h"
#include "sessions/views/SetupAssistant.h"
#include "sessions/views/SetupByHand.h"
#include "sessions/views/SetupView.h"
#include "core/AppEvents.h"
#include "platform/Clipboard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>

// Makes the enum a type that Qt Test can keep in a data column.
Q_DECLARE_METATYPE(SetupSteps::Kind)

namespace {
// An upper limit only: the waiting macros go on as soon as their condition holds, so a generous
// value costs time just when a test fails.
constexpr int kWaitMs = 15000;

// Hidden windows count too, so a second setup window would be noticed even if it was closed.
int setupWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->windowTitle() == QStringLiteral("Einrichtung");
    return count;
}

// Ends the watch the buttons start, so it checks nothing in later tests.
void stopWatching()
{
    SetupModel& model = SetupModel::shared();
    // A day ahead lies far beyond the end of any watch, so the tick that follows ends it at once.
    // The model is shared, so it gets the real clock back afterwards.
    model.now = [] { return QDateTime::currentDateTimeUtc().addDays(1); };
    model.tick();
    model.now = [] { return QDateTime::currentDateTimeUtc(); };
}

void waitForCheck()
{
    // Both parts are needed: a finished check may date from an earlier test while a new one is
    // still running.
    QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked() && !AgentCheck::shared().checking(), kWaitMs);
}
}

class SetupAssistantTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

    static QString npmLog() { return TestEnv::home() + "/npm.log"; }

    // A search path of tmux, node and an npm that logs its installs, without a terminal
    // program; the agent check's login shell searches it too. An install of "@scope/name"
    // copies ~/packages/name, where a test put one, into the prefix's bin folder.
    static QString toolFolder()
    {
        const QString bin = TestEnv::home() + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStandardPaths::findExecutable("tmux"), bin + "/tmux");
        QFile::link(TestEnv::fixture("bin/node"), bin + "/node");
        TestEnv::writeFile(bin + "/npm", "#!/bin/sh\n[ \"$1\" = install ] || { echo 10.8.0; exit 0; }\n"
                                         "printf '%s|%s\\n' \"$PWD\" \"$*\" >> '" + npmLog().toUtf8() + "'\n"
                                         "package=\"$HOME/packages/${5##*/}\"\n"
                                         "[ -f \"$package\" ] && mkdir -p \"$4/bin\" && cp \"$package\" \"$4/bin/\"\n");
        // Without the execute permission a shell would not run the script.
        QFile::setPermissions(bin + "/npm", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        CodexTestTools::useLoginPath(bin);
        return bin;
    }

private slots:
    // When this fails, Qt Test skips the tests of the class instead of letting each one run into
    // its time limit.
    void initTestCase() { QVERIFY2(!QStandardPaths::findExecutable("tmux").isEmpty(), "tmux is needed for these tests"); }

    // Runs before each test and each data row. The defaults are shared, so they are read again
    // once the home folder has changed.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    // The window is built once and shown again later. Asking with an agent sets both `missing` and
    // `focus`; asking without one clears both, so an old request does not linger.
    void oneWindowAndTheLastAgentAsked()
    {
        CodexTestTools::useLoginPath(CodexTestTools::missingFolder());
        SetupAssistant::show(Agent::codex);
        QWidget* window = SetupAssistant::window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(SetupModel::shared().missing(), std::optional<Agent>(Agent::codex));
        QCOMPARE(SetupModel::shared().focus(), std::optional<Agent>(Agent::codex));

        waitForCheck();
        SetupAssistant::show();
        QCOMPARE(SetupAssistant::window(), window);
        QCOMPARE(setupWindows(), 1);
        QCOMPARE(SetupModel::shared().missing(), std::nullopt);
        QCOMPARE(SetupModel::shared().focus(), std::nullopt);

        // Closing must only hide the window: were it deleted, the pointer kept here would dangle.
        window->close();
        SetupAssistant::show();
        QCOMPARE(SetupAssistant::window(), window);
        QVERIFY(window->isVisible());
        waitForCheck();
        window->close();
    }

    // The button runs the npm line in a new window of Nubrik's own tmux server, in the home folder.
    void installingCodexOpensATerminalInTheHomeFolder()
    {
        const QString bin = toolFolder();
        QVERIFY(QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin + "/x-terminal-emulator"));
        const QByteArray originalPath = qgetenv("PATH");
        // The prepared folder comes first, so its npm wins over an installed one; the system
        // folders supply the mkdir and cp that the script calls.
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        qputenv("NUBRIK_TERMINAL_LOG", (TestEnv::home() + "/terminal.log").toUtf8());
        // The view shows what the last check found, so a check with the new search path has to end
        // before the view is built.
        AgentCheck::shared().refresh(true);
        waitForCheck();
        QVERIFY(AgentCheck::shared().npm().installed);

        SetupView view;
        QPushButton* install = view.primaryButton(SetupSteps::Kind::codex);
        QVERIFY(!install->isHidden());
        QCOMPARE(install->text(), QString("Installieren"));
        QVERIFY(install->isEnabled());
        install->click();

        // The part before the bar is the folder the script ran in, the rest its arguments. The
        // shell has already replaced the ~ of the install line by the home folder.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(npmLog()),
                                  TestEnv::home() + "|install -g --prefix " + TestEnv::home() + "/.local @openai/codex\n",
                                  kWaitMs);
        QVERIFY(SetupModel::shared().watching());
        stopWatching();
        Tmux::killServer();
        qputenv("PATH", originalPath);
    }

    // A fresh account: the install puts Codex into ~/.local/bin, which neither the app's nor the
    // login shell's search path names; "Anmelden" then starts that very program in the window.
    void theLoginStartsTheAgentTheInstallPutIntoLocal()
    {
        const QString bin = toolFolder();
        QVERIFY(QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin + "/x-terminal-emulator"));
        const QString calls = TestEnv::home() + "/codex-calls.log";
        const QString package = TestEnv::home() + "/packages/codex";
        // Version queries are answered but not logged, as the check may ask repeatedly; that
        // leaves only the login in the log.
        TestEnv::writeFile(package, "#!/bin/sh\n[ \"$1\" = --version ] && { echo 'codex-cli 1.0.0'; exit 0; }\n"
                                    "printf '%s|%s\\n' \"$PWD\" \"$*\" >> '" + calls.toUtf8() + "'\n");
        // cp gives the new file the permissions of its source, so the package must be executable
        // for the installed program to be.
        QVERIFY(QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray originalPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        qputenv("NUBRIK_TERMINAL_LOG", (TestEnv::home() + "/terminal.log").toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(!AgentCheck::shared().checking(), kWaitMs);
        AgentCheck::shared().refresh(true);
        waitForCheck();
        QVERIFY(!AgentCheck::shared().codex().installed);

        SetupView view;
        QPushButton* primary = view.primaryButton(SetupSteps::Kind::codex);
        QCOMPARE(primary->text(), QString("Installieren"));
        primary->click();
        // The watch the button started finds the new program.
        QTRY_COMPARE_WITH_TIMEOUT(primary->text(), QString("Anmelden"), kWaitMs);
        primary->click();
        // Comparing the whole log shows that the program ran once, in the home folder and with
        // `login` as its only argument.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(calls), TestEnv::home() + "|login\n", kWaitMs);

        stopWatching();
        Tmux::killServer();
        qputenv("PATH", originalPath);
    }

    void withoutTerminalProgramTheStepNamesItsLine_data()
    {
        QTest::addColumn<SetupSteps::Kind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("install") << SetupSteps::Kind::codex << "Installieren" << SetupSteps::installCommand(Agent::codex);
        // Qt Test calls this slot before init() has made the row's home folder, so the test itself
        // fills in <bin>.
        QTest::newRow("login") << SetupSteps::Kind::claude << "Anmelden" << "'<bin>/claude'";
    }

    // No terminal program on the search path: nothing runs unseen, the step says why and offers
    // its line to copy; once a terminal program is there, the same button opens the window.
    void withoutTerminalProgramTheStepNamesItsLine()
    {
        QFETCH(SetupSteps::Kind, kind);
        QFETCH(QString, button);
        QFETCH(QString, line);
        const QString bin = toolFolder();
        line.replace("<bin>", bin);
        QVERIFY(QFile::link(TestEnv::fixture("bin/claude"), bin + "/claude"));
        // Claude Code is found but logged out, so its step offers the login; Codex is not in the
        // folder, so its step offers the install.
        qputenv("NUBRIK_FAKE_LOGGED_IN", "false");
        const QByteArray originalPath = qgetenv("PATH");
        // The system folders stay out this time, as one of them might hold a real terminal
        // program.
        qputenv("PATH", bin.toUtf8());
        qputenv("NUBRIK_TERMINAL_LOG", (TestEnv::home() + "/terminal.log").toUtf8());
        // A check the last row's watch started would make this refresh a no-op.
        QTRY_VERIFY_WITH_TIMEOUT(!AgentCheck::shared().checking(), kWaitMs);
        AgentCheck::shared().refresh(true);
        waitForCheck();
        QStringList copied;
        // Records the copied text instead of setting the clipboard. It refers to a local list, so
        // the upcalls are emptied again before the test ends.
        Clipboard::upcalls().setText = [&copied](const QString& text) { copied.append(text); };
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);

        SetupView view;
        QPushButton* primary = view.primaryButton(kind);
        QCOMPARE(primary->text(), button);
        primary->click();
        SetupByHand* byHand = view.byHand(kind);
        QTRY_VERIFY_WITH_TIMEOUT(!byHand->isHidden(), kWaitMs);
        QCOMPARE(byHand->findChild<QLabel*>()->text(),
                 "Kein Terminalprogramm gefunden. Öffne ein Terminal deiner Wahl und führe dort diesen Befehl aus:");
        QVERIFY(byHand->field()->isReadOnly());
        QCOMPARE(byHand->field()->text(), line);
        byHand->copyButton()->click();
        QCOMPARE(copied, QStringList{line});
        QVERIFY(!Tmux::run({"has-session"}).ok); // no window runs unseen
        QVERIFY(!QFile::exists(npmLog()));
        // The step itself tells what went wrong, so no general notice may appear as well.
        QCOMPARE(notices.size(), 0);

        // The test asks for no new check here: the click alone has to lead to the terminal program
        // that has just appeared.
        QVERIFY(QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin + "/x-terminal-emulator"));
        primary->click();
        QTRY_VERIFY_WITH_TIMEOUT(byHand->isHidden(), kWaitMs);
        QVERIFY(Tmux::run({"has-session"}).ok);

        stopWatching();
        Tmux::killServer();
        Clipboard::upcalls() = {};
        qunsetenv("NUBRIK_FAKE_LOGGED_IN");
        qputenv("PATH", originalPath);
    }
};

NUBRIK_TEST(SetupAssistantTests);
#include "SetupAssistantTests.moc"
