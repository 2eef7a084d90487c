/*
 * Checks how agent command lines are built, when a start is allowed and where it goes. Command
 * lines, session ids and the model choice are compared directly as values. For starts and
 * questions, AgentRun's upcalls are replaced by lambdas that write to a Recorder, so no terminal
 * opens and the record shows which way a start took. The upcalls are global, so init() clears them
 * together with the record before each test, and a test wires just those it needs. The duplicate
 * check remembers starts across tests, which is why each start test uses a folder name of its own.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentRun.h"
#include "core/AppEvents.h"
#include "records/Project.h"
#include "agents/AgentSession.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Makes the options usable as a column of the test tables. It has to stand at global scope, ahead
// of the first use.
Q_DECLARE_METATYPE(AgentRun::Options)

namespace {

// Written in upper case with braces, while the command line is expected to carry the same id in
// lower case without them.
const QUuid kTask("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}");
const QString kTaskWord = "NUBRIK2_TASK=3f2504e0-4f89-41d3-9a0c-0305e82c3301";

AgentRun::Options withPrompt(const QString& prompt)
{
    AgentRun::Options options;
    options.prompt = prompt;
    return options;
}

// A folder name no other test starts in, so the duplicate check stays out of the way.
QString freshFolder()
{
    return "/projekte/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Each list grows in the order of the calls, and an empty list proves that the upcall was not
// used. Background starts keep their options only, not agent or folder.
struct Recorder {
    QList<QPair<QString, QString>> windows;
    QList<AgentRun::Options> background;
    QStringList focused;
    QList<AgentRun::Confirmation> questions;
};

}

class AgentRunTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    Recorder recorder;
    // Owns the sessions whose plain pointers liveSessions hands out. They are held by pointer so
    // that their addresses stay valid while the vector grows.
    std::vector<std::unique_ptr<AgentSession>> sessions;

    // The returned pointer is valid until the next init(). Without a tty the session counts as one
    // with no known terminal to switch to.
    AgentSession* session(const QString& id, const QString& cwd, bool ended = false,
                          std::optional<QString> tty = std::nullopt, Agent agent = Agent::claude)
    {
        sessions.push_back(std::make_unique<AgentSession>(id, cwd, agent));
        sessions.back()->state = ended ? SessionState::ended : SessionState::working;
        sessions.back()->tty = tty;
        return sessions.back().get();
    }

    void wireTerminal()
    {
        AgentRun::upcalls().runInNewWindow = [this](const QString& folder, const QString& command) {
            recorder.windows.append({folder, command});
        };
    }
    // The returned bool tells AgentRun whether the background took the start; on false it goes on
    // to the terminal.
    void wireBackground(bool enabled)
    {
        AgentRun::upcalls().startInBackground = [this, enabled](Agent, const QString&, const AgentRun::Options& options) {
            if (enabled)
                recorder.background.append(options);
            return enabled;
        };
    }
    // `answer` is the index of the pressed button: 0 switches, 1 starts anew, 2 cancels, and -1
    // means no answer. `shown` is called before focusTerminal returns, so a test can check the
    // outcome right after confirmNewSession().
    void wireSessions(const QList<AgentSession*>& live, int answer, bool focusWorks = true)
    {
        AgentRun::upcalls().liveSessions = [live] { return live; };
        AgentRun::upcalls().ask = [this, answer](const AgentRun::Confirmation& question) {
            recorder.questions.append(question);
            return answer;
        };
        AgentRun::upcalls().focusTerminal = [this, focusWorks](const QString& tty, const TerminalControl::Answer& shown) {
            recorder.focused.append(tty);
            shown(focusWorks);
        };
    }

private slots:
    void initTestCase()
    {
        // Only claude is on the path. missingAgentOpensSetup() relies on codex not being found.
        shell.usePath({shell.folderWith({"claude"})});
    }
    void init()
    {
        TestEnv::freshHome();
        // The upcalls go first, because liveSessions may still hold pointers to the sessions
        // cleared below.
        AgentRun::upcalls() = {};
        recorder = {};
        sessions.clear();
    }
    // The lambdas capture this object, and the upcalls live on after it.
    void cleanupTestCase() { AgentRun::upcalls() = {}; }

    void interactiveCommandLines_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<AgentRun::Options>("options");
        QTest::addColumn<QString>("line");

        // With every option set, the order is fixed too: the task id as a variable in front,
        // Nubrik's own tool before the extra ones, and `--` before the prompt. The `--` keeps the
        // prompt from being read as an option or as one more tool.
        AgentRun::Options full;
        full.taskID = kTask;
        full.sessionID = "s1";
        full.name = "Stufe 1";
        full.permissionMode = "acceptEdits";
        full.prompt = "Los";
        full.allowNubrik = true;
        full.extraClaudeTools = {"Read(/x/**)"};
        QTest::newRow("claude, every option")
            << Agent::claude << full
            << kTaskWord + " claude --session-id 's1' -n 'Stufe 1' --permission-mode 'acceptEdits' "
                           "--allowedTools 'Bash(nubrik2:*)' 'Read(/x/**)' -- 'Los'";

        // Nothing is added for what is unset: no task variable in front and, without a prompt, no
        // `--` at the end.
        AgentRun::Options modelAndWorktree;
        modelAndWorktree.model = "sonnet";
        modelAndWorktree.worktree = "stufe-1";
        modelAndWorktree.extraClaudeTools = {"Read"};
        QTest::newRow("claude, model and worktree without prompt")
            << Agent::claude << modelAndWorktree << "claude --model 'sonnet' -w 'stufe-1' --allowedTools 'Read'";

        // A session id that is set but empty still gives its option, whereas an empty prompt
        // counts as none. resumeCommand() differs here and keeps an empty prompt.
        AgentRun::Options emptyId;
        emptyId.sessionID = "";
        emptyId.prompt = "";
        QTest::newRow("claude, empty id kept, empty prompt dropped") << Agent::claude << emptyId << "claude --session-id ''";
        // Inside single quotes only the quote itself needs care: it closes the string, adds an
        // escaped quote and opens a new string.
        QTest::newRow("claude, quote in prompt") << Agent::claude << withPrompt("it's") << "claude -- 'it'\\''s'";
        QTest::newRow("claude, prompt like an option") << Agent::claude << withPrompt("--help") << "claude -- '--help'";

        // Copied from `full` to show what codex leaves out: session id, name and tool list. The
        // mode turns into a sandbox setting. The network setting appears here, where allowNubrik
        // is set, and not in the next row, where it is not.
        AgentRun::Options plan = full;
        plan.permissionMode = "plan";
        plan.taskID.reset();
        QTest::newRow("codex, plan") << Agent::codex << plan
                                     << "codex --sandbox read-only -c sandbox_workspace_write.network_access=true -- 'Los'";
        AgentRun::Options edits;
        edits.taskID = kTask;
        edits.permissionMode = "acceptEdits";
        QTest::newRow("codex, accept edits") << Agent::codex << edits
                                             << kTaskWord + " codex --sandbox workspace-write --ask-for-approval on-request";
        AgentRun::Options automatic;
        automatic.permissionMode = "auto";
        QTest::newRow("codex, auto") << Agent::codex << automatic << "codex --approve-for-me";
        // A mode without a counterpart adds no option, so codex runs with its own defaults.
        AgentRun::Options other;
        other.permissionMode = "bypassPermissions";
        QTest::newRow("codex, unknown mode") << Agent::codex << other << "codex";
    }
    void interactiveCommandLines()
    {
        QFETCH(Agent, agent);
        QFETCH(AgentRun::Options, options);
        QFETCH(QString, line);
        QCOMPARE(AgentRun::command(agent, options), line);
    }

    void resumeCommandLines_data()
    {
        QTest::addColumn<Agent>("agent");
        // Three cases are told apart: no prompt, an empty one and a text.
        QTest::addColumn<std::optional<QString>>("prompt");
        QTest::addColumn<QString>("line");
        QTest::newRow("claude") << Agent::claude << std::optional<QString>("Weiter") << "claude --resume 'abc' -- 'Weiter'";
        QTest::newRow("claude, no prompt") << Agent::claude << std::optional<QString>() << "claude --resume 'abc'";
        QTest::newRow("claude, empty prompt") << Agent::claude << std::optional<QString>("") << "claude --resume 'abc' -- ''";
        // Codex takes id and prompt as plain arguments, so `--` stands before both and "-x" is not
        // read as an option. Claude takes the id as the value of --resume, and its `--` comes
        // after it.
        QTest::newRow("codex") << Agent::codex << std::optional<QString>("-x") << "codex resume -- 'abc' '-x'";
        QTest::newRow("codex, no prompt") << Agent::codex << std::optional<QString>() << "codex resume -- 'abc'";
    }
    void resumeCommandLines()
    {
        QFETCH(Agent, agent);
        QFETCH(std::optional<QString>, prompt);
        QFETCH(QString, line);
        QCOMPARE(AgentRun::resumeCommand(agent, "abc", prompt), line);
    }

    void resumeRefusesOddSessionIds_data()
    {
        // The usable rows hold letters, digits, dashes and underscores. A dash is fine inside an
        // id but not at its front, where the agent could take the id for an option.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("usable");
        QTest::newRow("uuid") << "0199a8c2-7d41-7f30-b6e5-3c1a2b9d4e77" << true;
        QTest::newRow("underscore") << "_a-b_1" << true;
        QTest::newRow("long option") << "--dangerously-skip-permissions" << false;
        QTest::newRow("short option") << "-c" << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("quote") << "a'b" << false;
        QTest::newRow("path") << "../x" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("empty") << "" << false;
    }
    void resumeRefusesOddSessionIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, usable);
        QCOMPARE(AgentRun::isSessionID(id), usable);
        // A refused id gives no command at all, for either agent, instead of a quoted one.
        for (const Agent agent : {Agent::claude, Agent::codex})
            QCOMPARE(AgentRun::resumeCommand(agent, id, "Weiter").has_value(), usable);
    }

    // The shell hands the agent each value exactly as given, whatever it holds.
    void promptReachesTheAgentUnchanged()
    {
        TestEnv::useFakeTools();
        const QString argsFile = TestEnv::home() + "/args";
        // Mixes what a shell would act on: a variable, a command in backticks, a backslash, a
        // semicolon, both kinds of quotes and a line feed. Expanding or splitting at any of them
        // would change the recorded arguments.
        const QString prompt = "It's \"$HOME\" `date` \\n; -- 'x' \n zweite Zeile";
        AgentRun::Options options = withPrompt(prompt);
        options.name = "O'Neil";
        QProcess sh;
        // Copied after useFakeTools(), so changes made to the process environment by then reach
        // the shell. The variable tells the fake agent where to write its arguments.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NUBRIK_FAKE_ARGS_FILE", argsFile);
        sh.setProcessEnvironment(environment);
        sh.start("/bin/sh", {"-c", AgentRun::command(Agent::claude, options)});
        QVERIFY(sh.waitForFinished(20000));
        QCOMPARE(recordedArguments(argsFile).join('\n'), QStringList({"-n", "O'Neil", "--", prompt}).join('\n'));
    }

    void modelChoice_data()
    {
        QTest::addColumn<Agent>("agent");
        // Three states: on, off and never set. The last one counts as not saving.
        QTest::addColumn<std::optional<bool>>("saver");
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<bool>("routine");
        QTest::addColumn<std::optional<QString>>("model");
        const std::optional<QString> sonnet("sonnet");
        const std::optional<QString> none;
        // With saving on, either the pages step or a routine task is enough for the smaller model.
        // The design step alone is not.
        QTest::newRow("pages step") << Agent::claude << std::optional<bool>(true) << std::optional(BuildStep::pages) << false << sonnet;
        QTest::newRow("routine task") << Agent::claude << std::optional<bool>(true) << std::optional<BuildStep>() << true << sonnet;
        QTest::newRow("design step") << Agent::claude << std::optional<bool>(true) << std::optional(BuildStep::design) << false << none;
        // Step and routine would both speak for the smaller model here, so the missing model comes
        // from the saver setting alone.
        QTest::newRow("not saving") << Agent::claude << std::optional<bool>(false) << std::optional(BuildStep::pages) << true << none;
        QTest::newRow("saver unset") << Agent::claude << std::optional<bool>() << std::optional(BuildStep::pages) << true << none;
        QTest::newRow("codex") << Agent::codex << std::optional<bool>(true) << std::optional(BuildStep::pages) << true << none;
    }
    void modelChoice()
    {
        QFETCH(Agent, agent);
        QFETCH(std::optional<bool>, saver);
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(bool, routine);
        QFETCH(std::optional<QString>, model);
        Project project;
        project.saver = saver;
        QCOMPARE(AgentRun::model(agent, project, step, routine), model);
    }

    void duplicatesWithinEightSeconds()
    {
        const QString folder = freshFolder();
        // The time is passed in, so eight seconds go by without waiting.
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        QVERIFY(!AgentRun::isDuplicate(folder, "claude -- 'a'", t0));
        QVERIFY(AgentRun::isDuplicate(folder, "claude -- 'a'", t0.addMSecs(5000)));
        // The repeat did not move the recorded time: 8 s after the first start it counts anew.
        QVERIFY(!AgentRun::isDuplicate(folder, "claude -- 'a'", t0.addMSecs(8000)));
        // Counts from the renewed start at 8000 ms, so this is 7999 ms later and just inside the
        // window. Measured from t0 it would be long past.
        QVERIFY(AgentRun::isDuplicate(folder, "claude -- 'a'", t0.addMSecs(15999)));
        // Falls within the window of the start at 8000 ms, but another command, like another
        // folder below, is a start of its own.
        QVERIFY(!AgentRun::isDuplicate(folder, "claude -- 'b'", t0.addMSecs(8001)));
        QVERIFY(!AgentRun::isDuplicate(folder + "/other", "claude -- 'a'", t0.addMSecs(8002)));
    }

    void startPrefersBackgroundWithPrompt()
    {
        // The terminal is wired as well, so an empty window list shows a preference and not a lack
        // of choice.
        wireTerminal();
        wireBackground(true);
        const QString folder = freshFolder();
        QVERIFY(AgentRun::start(Agent::claude, folder, withPrompt("Los")));
        QCOMPARE(recorder.background, QList<AgentRun::Options>{withPrompt("Los")});
        QVERIFY(recorder.windows.isEmpty());
    }

    void startOpensTerminal_data()
    {
        QTest::addColumn<bool>("backgroundEnabled");
        QTest::addColumn<QString>("prompt");
        // Two different reasons lead to the terminal. In this row the background upcall is asked
        // and declines; in the next it would accept, and the empty record shows that it was not
        // asked.
        QTest::newRow("background runs off") << false << "Los";
        QTest::newRow("empty prompt") << true << "";
    }
    void startOpensTerminal()
    {
        QFETCH(bool, backgroundEnabled);
        QFETCH(QString, prompt);
        wireTerminal();
        wireBackground(backgroundEnabled);
        const QString folder = freshFolder();
        const AgentRun::Options options = withPrompt(prompt);
        QVERIFY(AgentRun::start(Agent::claude, folder, options));
        QVERIFY(recorder.background.isEmpty());
        QCOMPARE(recorder.windows, (QList<QPair<QString, QString>>{{folder, AgentRun::command(Agent::claude, options)}}));
    }

    void secondStartIsIgnored()
    {
        wireTerminal();
        const QString folder = freshFolder();
        QVERIFY(AgentRun::start(Agent::claude, folder, withPrompt("Los")));
        // Has to be announced before the call that logs it. The test also fails if the message
        // does not come.
        QTest::ignoreMessage(QtInfoMsg, qPrintable("NUBRIK: doppelter Start ignoriert (" + folder + ")"));
        QVERIFY(!AgentRun::start(Agent::claude, folder, withPrompt("Los")));
        QCOMPARE(recorder.windows.size(), 1);
        // Another prompt gives another command line, so this start goes through although the
        // folder is the same.
        QVERIFY(AgentRun::start(Agent::claude, folder, withPrompt("Anders")));
    }

    void startWithoutTerminalLayerStartsNothing()
    {
        // init() has emptied the upcalls and none is wired here, so start() has no way to open a
        // window and returns false.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kein Terminal"));
        QVERIFY(!AgentRun::start(Agent::claude, freshFolder(), withPrompt("Los")));
    }

    void missingAgentOpensSetup()
    {
        wireTerminal();
        wireBackground(true);
        // The spy has to exist before the start, since it records only signals sent after its
        // creation.
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        QVERIFY(!AgentRun::start(Agent::codex, freshFolder(), withPrompt("Los")));
        QCOMPARE(setup.size(), 1);
        QCOMPARE(setup.first().first().toString(), QString("codex"));
        // Both ways were wired, so the empty lists show that the missing agent stopped the start
        // before either was tried.
        QVERIFY(recorder.windows.isEmpty() && recorder.background.isEmpty());
    }

    void runningSessionsInFolder()
    {
        const QString home = QDir::homePath();
        // Session b lies below the folder and counts. Session c shares only the beginning of the
        // name, and d has ended, so neither does.
        wireSessions({session("a", "/p/app"), session("b", "/p/app/sub"), session("c", "/p/app-2"),
                      session("d", "/p/app", true), session("e", home + "/proj")},
                     -1);
        QStringList ids;
        // The path is tidied before comparing: "/p/./x/../app/" becomes "/p/app".
        for (const AgentSession* running : AgentRun::runningSessions("/p/./x/../app/"))
            ids.append(running->id);
        QCOMPARE(ids, (QStringList{"a", "b"}));
        QCOMPARE(AgentRun::runningSessions("~/proj").size(), 1);
        // From the parent folder a, b and c all lie below; d is still left out as ended.
        QVERIFY(AgentRun::runningSessions("/p").size() == 3);
    }

    void confirmationAsksOnlyWhenSomethingRuns()
    {
        // Answer 2 would cancel, so the true result below also shows that nobody was asked.
        wireSessions({session("a", "/p/other")}, 2);
        QVERIFY(AgentRun::confirmNewSession("/p/app"));
        QVERIFY(recorder.questions.isEmpty());
    }

    void confirmationText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1 << QString::fromUtf8("Codex arbeitet bereits in „app“. Dorthin wechseln oder eine neue Sitzung starten?");
        QTest::newRow("three") << 3 << QString::fromUtf8("Codex arbeitet bereits in „app“ (insgesamt 3 Sitzungen). "
                                                         "Dorthin wechseln oder eine neue Sitzung starten?");
    }
    void confirmationText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QList<AgentSession*> live;
        // A count of 3 gives /p/app, /p/app/1 and /p/app/2. The total in the text therefore
        // includes sessions in subfolders, while the name shown is that of the folder itself.
        for (int i = 0; i < count; ++i)
            live.append(session(QString::number(i), i == 0 ? "/p/app" : "/p/app/" + QString::number(i), false, {}, Agent::codex));
        wireSessions(live, 2);
        QVERIFY(!AgentRun::confirmNewSession("/p/app"));
        QCOMPARE(recorder.questions.size(), 1);
        QCOMPARE(recorder.questions[0].message, QString::fromUtf8("Es läuft schon eine Sitzung für dieses Projekt"));
        QCOMPARE(recorder.questions[0].informativeText, text);
        // The order is binding, because the answer comes back as an index into this list.
        QCOMPARE(recorder.questions[0].buttons, (QStringList{"Dorthin wechseln", "Neu starten", "Abbrechen"}));
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::optional<QString>>("tty");
        QTest::addColumn<bool>("focusWorks");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("focused");
        QTest::addColumn<QStringList>("dashboard");
        // Only "Neu starten" gives true. Switching, cancelling and no answer all mean that the
        // caller must not start a session.
        QTest::newRow("start anew") << 1 << std::optional<QString>("pts/3") << true << true << QStringList{} << QStringList{};
        QTest::newRow("cancel") << 2 << std::optional<QString>("pts/3") << true << false << QStringList{} << QStringList{};
        QTest::newRow("no answer") << -1 << std::optional<QString>("pts/3") << true << false << QStringList{} << QStringList{};
        QTest::newRow("switch to terminal") << 0 << std::optional<QString>("pts/3") << true << false << QStringList{"pts/3"}
                                            << QStringList{};
        // The terminal is tried first, and when that fails the dashboard opens for the session
        // instead. Both columns are therefore filled.
        QTest::newRow("switch, terminal gone") << 0 << std::optional<QString>("pts/3") << false << false << QStringList{"pts/3"}
                                               << QStringList{"s1"};
        // Without a tty there is nothing to try, so the dashboard opens directly and focusWorks
        // plays no part.
        QTest::newRow("switch without terminal") << 0 << std::optional<QString>() << true << false << QStringList{}
                                                 << QStringList{"s1"};
    }
    void confirmationAnswers()
    {
        QFETCH(int, answer);
        QFETCH(std::optional<QString>, tty);
        QFETCH(bool, focusWorks);
        QFETCH(bool, result);
        QFETCH(QStringList, focused);
        QFETCH(QStringList, dashboard);
        wireSessions({session("s1", "/p/app", false, tty)}, answer, focusWorks);
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        QCOMPARE(AgentRun::confirmNewSession("/p/app"), result);
        QCOMPARE(recorder.focused, focused);
        QStringList openedIds;
        for (const auto& call : opened)
            openedIds.append(call.first().toString());
        QCOMPARE(openedIds, dashboard);
    }
};

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it; without that the test would not link.
NUBRIK_TEST(AgentRunTests);
#include "AgentRunTests.moc"
