#include "CodexTestTools.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentCheck.h"
#include "core/Defaults.h"
#include "platform/Tmux.h"
#include "sessions/SetupModel.h"
#include "sessions/views/SetupAssistant.h"
#include "sessions/views/SetupView.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>

namespace {
constexpr int kWaitMs = 15000;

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
    model.now = [] { return QDateTime::currentDateTimeUtc().addDays(1); };
    model.tick();
    model.now = [] { return QDateTime::currentDateTimeUtc(); };
}

void waitForCheck()
{
    QTRY_VERIFY_WITH_TIMEOUT(AgentCheck::shared().checked() && !AgentCheck::shared().checking(), kWaitMs);
}
}

class SetupAssistantTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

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
        const QString tmux = QStandardPaths::findExecutable("tmux");
        QVERIFY2(!tmux.isEmpty(), "tmux is needed for this test");
        const QString bin = TestEnv::home() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::link(tmux, bin + "/tmux"));
        QVERIFY(QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin + "/x-terminal-emulator"));
        QVERIFY(QFile::link(TestEnv::fixture("bin/node"), bin + "/node"));
        const QString npmLog = TestEnv::home() + "/npm.log";
        TestEnv::writeFile(bin + "/npm", "#!/bin/sh\n[ \"$1\" = install ] || { echo 10.8.0; exit 0; }\n"
                                         "printf '%s|%s\\n' \"$PWD\" \"$*\" >> '" + npmLog.toUtf8() + "'\n");
        QVERIFY(QFile::setPermissions(bin + "/npm", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray originalPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        qputenv("NUBRIK_TERMINAL_LOG", (TestEnv::home() + "/terminal.log").toUtf8());
        CodexTestTools::useLoginPath(bin);
        AgentCheck::shared().refresh(true);
        waitForCheck();
        QVERIFY(AgentCheck::shared().npm().installed);

        SetupView view;
        QPushButton* install = view.primaryButton(SetupSteps::Kind::codex);
        QVERIFY(!install->isHidden());
        QCOMPARE(install->text(), QString("Installieren"));
        QVERIFY(install->isEnabled());
        install->click();

        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(npmLog),
                                  TestEnv::home() + "|install -g --prefix " + TestEnv::home() + "/.local @openai/codex\n",
                                  kWaitMs);
        QVERIFY(SetupModel::shared().watching());
        stopWatching();
        Tmux::killServer();
        qputenv("PATH", originalPath);
    }
};

NUBRIK_TEST(SetupAssistantTests);
#include "SetupAssistantTests.moc"
