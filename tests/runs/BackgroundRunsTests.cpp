/*
 * Runs agents in the background through a real shell and follows them from the command line to the
 * record on disk. Most tests go through launchScript(), which hands a shell script straight to
 * launch(); those about options use start() with fake claude and codex programs that record their
 * arguments. Output and process ends arrive through the event loop, so a test has to wait with
 * waitForEnd() or a QTRY macro before it looks at results. The run list, project store and session
 * store are shared by the process; init() clears the first two and gives every test a new home
 * folder.
 */
#include "BackgroundRunTestSupport.h"
#include "TestRegistry.h"
#include "agents/AgentStreamParser.h"
#include "runs/BackgroundRunProcess.h"
#include "core/JsonReader.h"
#include "core/Text.h"
#include "platform/Shell.h"
#include "sessions/Store.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

using Run = BackgroundRuns::Run;
using State = BackgroundRuns::State;

// Lets the data tables carry these types as columns, which QFETCH reads back by type.
Q_DECLARE_METATYPE(AgentRun::Options)
Q_DECLARE_METATYPE(Agent)

namespace {

AgentRun::Options prompted(const QString& prompt)
{
    AgentRun::Options options;
    options.prompt = prompt;
    return options;
}

// A JSON line of a codex agent message with that text.
QByteArray messageLine(const QString& text)
{
    // The text goes in unescaped, so it must contain no double quotes or backslashes. Callers also
    // wrap the line in single quotes for the shell, which rules out apostrophes.
    return R"({"type":"item.completed","item":{"type":"agent_message","text":")" + text.toUtf8() + "\"}}";
}

BackgroundRuns& runs()
{
    return BackgroundRuns::shared();
}

}

class BackgroundRunsTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    // Holds the recorded notices; reset() points the notifier at this object, so failures and
    // finished runs can be checked by their title, body and sound.
    RunsFixture fixture;
    QString argsFile;

    // Bypasses start(), so no agent command line is built and the script's own output and exit
    // code play the agent. The run has no session id, and the agent argument decides how its
    // output lines are parsed.
    BackgroundRuns::RunPtr launchScript(const QString& script, const std::optional<QUuid>& taskID = std::nullopt,
                                        const QString& folder = {}, Agent agent = Agent::claude)
    {
        const QString where = folder.isEmpty() ? TestEnv::home() : folder;
        return runs().launch(agent, where, "Test", script, {}, taskID, std::nullopt);
    }

    // A hook event of `session` as the agent's hook script posts it; replies land in `replies`.
    static void hook(const QString& session, const QString& folder, const QString& name, QJsonObject fields,
                     std::shared_ptr<QStringList> replies = std::make_shared<QStringList>())
    {
        // fields is a copy, so the common entries can be added without touching the caller's
        // object.
        fields.insert("session_id", session);
        fields.insert("hook_event_name", name);
        fields.insert("_path", "/hook");
        fields.insert("cwd", folder);
        // The callback holds its own share of the list, because a permission request may be
        // answered long after this function has returned.
        Store::shared().handle(fields, [replies](const QString& body) { replies->append(body); });
    }

    // An agent that ignores the interrupt and the request to terminate, once it ignores them.
    BackgroundRuns::RunPtr launchDeaf(const std::optional<QUuid>& taskID)
    {
        // The script creates this file only after the trap is set. Without waiting for it, a
        // signal could arrive while the shell would still obey it. Signals ignored by an empty
        // trap stay ignored in child processes, so the sleep is deaf as well.
        const QString armed = TestEnv::home() + "/taub";
        const auto run = launchScript("trap '' INT TERM; : > " + Shell::quote(armed) + "; sleep 60", taskID);
        // The QTRY macros contain a plain return on failure, which doesn't compile in a function
        // that returns a value; the lambda gives them a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(armed), kRunTimeout); }();
        return run;
    }

    // Until the end of the run's process has been handled here: its thread has finished with it,
    // and what it handed on has been taken.
    static void settleEnd(const BackgroundRuns::RunPtr& run)
    {
        // Returns once the process object's thread has worked through everything queued before
        // this empty call. It would deadlock if that object lived in the calling thread.
        QMetaObject::invokeMethod(run->process.get(), [] {}, Qt::BlockingQueuedConnection);
        bool taken = false;
        // Queued behind whatever the process thread has already posted to the run list, so when
        // the flag is set those events have been handled. The local may be captured by reference
        // because the macro spins the event loop until then.
        QMetaObject::invokeMethod(&runs(), [&taken] { taken = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(taken);
    }

    // Returns at once for a run that has already ended, as after a failed start, which sends no
    // signal. The signal isn't matched to the run, so a test should wait only while no other run
    // is about to end. False means that kRunTimeout passed.
    static bool waitForEnd(const BackgroundRuns::RunPtr& run)
    {
        QSignalSpy ended(&runs(), &BackgroundRuns::runFinished);
        return run->finished || ended.wait(kRunTimeout);
    }

private slots:
    void initTestCase()
    {
        // The folder with the fakes comes first, so they win over installed agents; the system
        // folders supply the sleep and similar tools that the scripts call.
        shell.usePath({shell.folderWith({"claude", "codex"}), "/usr/bin", "/bin"});
    }

    void init()
    {
        // Must come first: it creates the new home folder that argsFile is placed in.
        fixture.reset();
        argsFile = TestEnv::home() + "/args.txt";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
        // Tests set this and leave it set, so without clearing it the stream of an earlier test
        // would leak into the next.
        qunsetenv("NUBRIK_FAKE_STREAM");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    // Expected values are whole shell command lines, so quoting and the order of options count
    // too. The prompt comes last, after "--".
    void commandLines_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<AgentRun::Options>("options");
        QTest::addColumn<std::optional<QString>>("resume");
        QTest::addColumn<QString>("expected");

        AgentRun::Options plain = prompted("Hallo");
        plain.sessionID = "abc";
        plain.permissionMode = "acceptEdits";
        QTest::newRow("claude fresh") << Agent::claude << plain << std::optional<QString>()
                                      << "'/opt/bin/claude' -p --output-format stream-json --verbose --session-id 'abc' "
                                         "--permission-mode 'acceptEdits' -- 'Hallo'";

        // A resumed session keeps its own identity: the new session id, name and worktree are left
        // out, while the model is still passed. The apostrophe shows the quoting, which closes the
        // quotes, adds an escaped apostrophe and opens them again.
        AgentRun::Options resumed = prompted("it's");
        resumed.sessionID = "neu";
        resumed.name = "Titel";
        resumed.worktree = "baum";
        resumed.model = "sonnet";
        QTest::newRow("claude resume drops new-session parts")
            << Agent::claude << resumed << std::optional<QString>("alt")
            << "'/opt/bin/claude' -p --output-format stream-json --verbose --resume 'alt' --model 'sonnet' -- 'it'\\''s'";

        // Without a resume id the worktree does appear. allowNubrik adds two entries ahead of the
        // extra tools, each quoted separately, and a missing prompt still becomes an empty
        // argument.
        AgentRun::Options tools;
        tools.allowNubrik = true;
        tools.extraClaudeTools = {"Bash(npm run:*)", "Read(//home/u/.nubrik2/fw/**)"};
        tools.worktree = "baum";
        QTest::newRow("claude tools and framework read")
            << Agent::claude << tools << std::optional<QString>()
            << "'/opt/bin/claude' -p --output-format stream-json --verbose -w 'baum' --allowedTools 'Bash(nubrik2:*)' "
               "'Bash(nubrik:*)' 'Bash(npm run:*)' 'Read(//home/u/.nubrik2/fw/**)' -- ''";

        // Codex has no permission mode on its command line: "plan" is translated to the read-only
        // sandbox. allowNubrik turns into network access instead of a tool list, and the resume id
        // follows directly after "exec resume".
        AgentRun::Options plan = prompted("Hallo");
        plan.permissionMode = "plan";
        plan.allowNubrik = true;
        QTest::newRow("codex resume read-only")
            << Agent::codex << plan << std::optional<QString>("t1")
            << "'/opt/bin/codex' exec resume 't1' --json --skip-git-repo-check -c 'sandbox_mode=\"read-only\"' "
               "-c sandbox_workspace_write.network_access=true -- 'Hallo'";

        // "acceptEdits" becomes the workspace-write sandbox, and the model is not passed on for
        // Codex. The prompt "-rf" would be read as an option if it did not stand behind "--".
        AgentRun::Options edits = prompted("-rf");
        edits.permissionMode = "acceptEdits";
        edits.model = "o3";
        QTest::newRow("codex workspace-write")
            << Agent::codex << edits << std::optional<QString>()
            << "'/opt/bin/codex' exec --json --skip-git-repo-check -c 'sandbox_mode=\"workspace-write\"' -- '-rf'";
    }

    void commandLines()
    {
        QFETCH(Agent, agent);
        QFETCH(AgentRun::Options, options);
        QFETCH(std::optional<QString>, resume);
        QFETCH(QString, expected);
        const QString executable = "/opt/bin/" + rawValue(agent);
        QCOMPARE(BackgroundRuns::command(agent, options, resume, executable), expected);
    }

    // Without a resolved path the agent's plain name is used, still quoted, and the shell finds
    // it. Default options lead to workspace-write, the same sandbox as "acceptEdits".
    void commandWithoutExecutableUsesBareName()
    {
        QCOMPARE(BackgroundRuns::command(Agent::codex, {}, std::nullopt, std::nullopt),
                 "'codex' exec --json --skip-git-repo-check -c 'sandbox_mode=\"workspace-write\"' -- ''");
    }

    // The title is the first line of the prompt, cut to 60 characters: 61 become 60 plus " …",
    // exactly 60 stay as they are. A prompt that starts with a line feed has an empty first line,
    // so its title is empty and no later line steps in. Only a missing prompt falls back to the
    // agent's name.
    void titles_data()
    {
        QTest::addColumn<AgentRun::Options>("options");
        QTest::addColumn<QString>("title");
        const QString sixty(60, 'a');
        QTest::newRow("61 characters") << prompted(sixty + "b\nmehr") << sixty + " …";
        QTest::newRow("exactly 60") << prompted(sixty + "\nmehr") << sixty;
        QTest::newRow("leading line feed") << prompted("\nHallo") << QString();
        AgentRun::Options named = prompted("Hallo");
        named.name = "Eigener Name";
        QTest::newRow("name wins") << named << "Eigener Name";
        QTest::newRow("no prompt") << AgentRun::Options{} << "Claude Code";
    }

    void titles()
    {
        QFETCH(AgentRun::Options, options);
        QFETCH(QString, title);
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl").toUtf8());
        const auto run = runs().start(Agent::claude, TestEnv::home(), options, std::nullopt);
        QCOMPARE(run->title, title);
        // The title is known as soon as start() returns; the wait only keeps the run from reaching
        // into the next test.
        QVERIFY(waitForEnd(run));
    }

    // The headless command line as the agent receives it: fresh session id, the project's
    // trust level, the task in the environment and the prompt after "--".
    void startBuildsTheHeadlessCall()
    {
        const PipelineTask task = fixture.runningTask();
        Project project = *ProjectStore::shared().project(task.projectID);
        // The options carry no permission mode, so the mode and tools found below must come from
        // the stored project, which start() finds by its folder.
        project.trust = TrustLevel::careful;
        ProjectStore::shared().updateProject(project);
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl").toUtf8());
        AgentRun::Options options = prompted("-Mach die Startseite");
        options.taskID = task.id;

        const auto run = runs().start(Agent::claude, project.path, options, std::nullopt);
        QVERIFY(waitForEnd(run));
        const QString session = run->sessionID.value_or(QString());
        // The id is made for this run, in lower case and without braces; the task's own
        // "sitzung-1" is not used, as no resume id was given.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(session).hasMatch());
        QStringList expected{"-p", "--output-format", "stream-json", "--verbose", "--session-id", session,
                             "--permission-mode", TrustLevels::claudeMode(TrustLevel::careful)};
        const QStringList careful = TrustLevels::allowedTools(TrustLevel::careful);
        // With no tools at this trust level the flag itself has to be missing too. Otherwise each
        // tool is an argument of its own behind one flag.
        if (!careful.isEmpty())
            expected << "--allowedTools" << careful;
        expected << "--" << "-Mach die Startseite";
        QCOMPARE(recordedArguments(argsFile), expected);
        QCOMPARE(recordedFolder(argsFile), project.path);
        QCOMPARE(run->taskID, task.id);
    }

    void codexStartTakesSessionFromStream()
    {
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/codex-run.jsonl").toUtf8());
        AgentRun::Options options = prompted("Hallo");
        options.permissionMode = "plan";
        const auto run = runs().start(Agent::codex, TestEnv::home(), options, std::nullopt);
        // Codex names its session in its output, so the id is still empty here. This holds
        // reliably because output is taken in through the event loop, which hasn't run since
        // start().
        QCOMPARE(run->sessionID, std::nullopt);
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->sessionID, "0199a8c2-7d41-7f30-b6e5-3c1a2b9d4e77");
        QCOMPARE(recordedArguments(argsFile),
                 QStringList({"exec", "--json", "--skip-git-repo-check", "-c", "sandbox_mode=\"read-only\"", "--", "Hallo"}));
    }

    // The home folder belongs to no registered project, so start() can't look up a trust level and
    // falls back to the normal one.
    void folderWithoutProjectUsesNormalTrust()
    {
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl").toUtf8());
        const auto run = runs().start(Agent::claude, TestEnv::home(), prompted("Hallo"), std::nullopt);
        QVERIFY(waitForEnd(run));
        const QStringList arguments = recordedArguments(argsFile);
        const qsizetype mode = arguments.indexOf("--permission-mode");
        // indexOf() gives -1 for a missing flag, and the next check would then read the wrong
        // argument.
        QVERIFY(mode > 0);
        QCOMPARE(arguments.at(mode + 1), "acceptEdits");
        for (const QString& tool : TrustLevels::allowedTools(TrustLevel::normal))
            QVERIFY(arguments.contains(tool));
    }

    // The whole road of a task run: log and record written, then the hand-in 4 s later.
    void finishedTaskRunIsHandedIn()
    {
        const PipelineTask task = fixture.runningTask();
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl").toUtf8());
        AgentRun::Options options = prompted("Hallo");
        options.taskID = task.id;
        const auto run = runs().start(Agent::claude, RunsFixture::folderOf(task), options, std::nullopt);
        // The list is ordered from newest to oldest, and latest() must name the same run for the
        // task.
        QCOMPARE(runs().runs().first(), run);
        QCOMPARE(runs().latest(task.id), run);

        QVERIFY(waitForEnd(run));
        QCOMPARE(run->state, State::finished);
        QVERIFY(QRegularExpression("/runs/[0-9]+-[0-9A-F]{6}\\.jsonl$").match(run->logURL).hasMatch());
        // The log is the agent's output byte for byte, not a rewritten form of the parsed steps.
        QCOMPARE(RunsFixture::read(run->logURL), RunsFixture::read(TestEnv::fixture("streams/claude-run.jsonl")));
        const QString meta = BackgroundRuns::metaURL(run->logURL);
        // Log and record are readable by the user alone, and the folder can be entered only by the
        // user.
        QCOMPARE(TestEnv::mode(run->logURL), 0600);
        QCOMPARE(TestEnv::mode(meta), 0600);
        QCOMPARE(TestEnv::mode(BackgroundRuns::runsFolder()), 0700);
        const QJsonObject record = JsonReader::parseObject(RunsFixture::read(meta));
        QCOMPARE(record.value("state").toString(), "finished");
        QCOMPARE(record.value("taskID").toString(), task.id.toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(record.contains("finished"));
        QCOMPARE(run->lastText(), "Fertig: die Startseite begrüßt jetzt mit „Willkommen“.");
        // A task run that ended well sends no notice, unlike the run without a task further below.
        QVERIFY(fixture.notices.isEmpty());

        // The run has ended but the task hasn't moved yet; only after the delay does it go to
        // review, with the last text as its result.
        QCOMPARE(RunsFixture::stageOf(task), Stage::running);
        QTRY_COMPARE_WITH_TIMEOUT(RunsFixture::stageOf(task), Stage::review, kRunTimeout);
        QCOMPARE(ProjectStore::shared().task(task.id)->result, run->lastText());
    }

    void handInWaitsForTheNewestRunOfItsTask()
    {
        const PipelineTask task = fixture.runningTask();
        const auto first = launchScript("printf '%s\\n' '" + messageLine("erster") + "'", task.id);
        QVERIFY(waitForEnd(first));
        const auto second = launchScript("sleep 30", task.id);
        // Waits half a second beyond the delay, so the hand-in of the first run has had its
        // chance. The task stays in running because a newer run of the same task is still at work.
        QTest::qWait(int(BackgroundRuns::kHandInAfter.count()) + 500);
        QCOMPARE(RunsFixture::stageOf(task), Stage::running);
        runs().stop(second);
        QVERIFY(waitForEnd(second));
    }

    void finishedRunWithoutTaskNotifies()
    {
        const QString folder = TestEnv::home() + "/mein-ordner";
        QDir().mkpath(folder);
        // Codex is passed because messageLine() writes its format. With no project for this
        // folder, the folder's name opens the title, and 130 characters are cut to 120 plus " …".
        // Success makes no sound.
        const auto run = launchScript("printf '%s\\n' '" + messageLine(QString(130, 'x')) + "'", std::nullopt, folder,
                                      Agent::codex);
        QVERIFY(waitForEnd(run));
        QCOMPARE(fixture.notices.size(), 1);
        QCOMPARE(fixture.notices.first().title, "mein-ordner: Codex ist fertig");
        QCOMPARE(fixture.notices.first().body, QString(120, 'x') + " …");
        QVERIFY(!fixture.notices.first().sound);
    }

    // The exit code appears as a step, but the notice has an empty body because the agent wrote no
    // error output. The task goes back to ready so it can be started again.
    void exitCodeWithoutErrorOutput()
    {
        const PipelineTask task = fixture.runningTask("laden");
        const auto run = launchScript("exit 1", task.id, RunsFixture::folderOf(task));
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->state, State::failed);
        QCOMPARE(run->steps.last().kind, BackgroundRunStep::Kind::error);
        QCOMPARE(run->steps.last().text, "Beendet mit Code 1");
        QCOMPARE(fixture.notices.size(), 1);
        QCOMPARE(fixture.notices.first().title, "laden: Claude mit Fehler beendet");
        QCOMPARE(fixture.notices.first().body, QString());
        QVERIFY(fixture.notices.first().sound);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
    }

    void errorOutputIsTheReason()
    {
        const PipelineTask task = fixture.runningTask();
        const auto run = launchScript("printf 'claude: kaputt\\n' >&2; exit 2", task.id);
        QVERIFY(waitForEnd(run));
        // The expected text comes from the same translation the run uses, so this checks that
        // standard error reaches step, notice and comment, and leaves the wording open.
        const QString friendly = AgentStreamParser::friendlyError("claude: kaputt");
        QCOMPARE(run->steps.last().text, friendly);
        QCOMPARE(fixture.notices.first().body, Text::clip(friendly, 120));
        QVERIFY(RunsFixture::lastComment(task).startsWith("Abgebrochen: "));
    }

    void agentErrorAnswerAbortsTheTask()
    {
        const PipelineTask task = fixture.runningTask();
        // The exit code is 0 and is_error is false, so only the text "API Error: 500" marks this
        // as a failure. It is then treated like error output and kept in the run's stderr.
        const QString line = R"({"type":"result","subtype":"success","is_error":false,"result":"API Error: 500"})";
        const auto run = launchScript("printf '%s\\n' '" + line + "'", task.id);
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->state, State::failed);
        QCOMPARE(run->stderr, "API Error: 500");
        QCOMPARE(run->steps.last().text, AgentStreamParser::friendlyError("API Error: 500"));
        QCOMPARE(fixture.notices.size(), 1);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        // A run that looked finished would be handed in about now; the second look shows that the
        // failure cancels this.
        QTest::qWait(int(BackgroundRuns::kHandInAfter.count()) + 500);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
    }

    void startFailureFailsTheRunAndTask()
    {
        const PipelineTask task = fixture.runningTask();
        // Created before the launch because the failure happens inside launch(); a later spy would
        // miss a signal sent there.
        QSignalSpy ended(&runs(), &BackgroundRuns::runFinished);
        // The missing folder makes the start fail before launch() returns. The run still comes
        // back, already failed and finished, with its record written, but with neither a notice
        // nor a runFinished signal. Code that waits for the end therefore has to look at finished
        // first.
        const auto run = launchScript("true", task.id, TestEnv::home() + "/gibt-es-nicht");
        QCOMPARE(run->state, State::failed);
        QCOMPARE(run->steps.size(), 1);
        QVERIFY(run->steps.first().text.startsWith("Start fehlgeschlagen: "));
        QVERIFY(run->finished);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        QCOMPARE(JsonReader::parseObject(RunsFixture::read(BackgroundRuns::metaURL(run->logURL))).value("state"), "failed");
        QVERIFY(fixture.notices.isEmpty());
        QCOMPARE(ended.count(), 0);
    }

    // The agent's program vanished after it was found: the shell's "not found" becomes the
    // German step and the task goes back as for a failed start, without a failure notice.
    void vanishedAgentIsAFailedStart()
    {
        const PipelineTask task = fixture.runningTask();
        QSignalSpy ended(&runs(), &BackgroundRuns::runFinished);
        const QString gone = Shell::quote(TestEnv::home() + "/weg/codex");
        // The shell itself does start, so unlike a missing folder this shows only when the process
        // ends. That is why there is one runFinished signal here and none there.
        const auto run = launchScript(gone + " exec --json -- 'Hallo'", task.id, RunsFixture::folderOf(task),
                                      Agent::codex);
        QVERIFY(waitForEnd(run));
        const QString step = QString::fromUtf8("Codex wurde auf diesem Rechner nicht gefunden.");
        QCOMPARE(run->state, State::failed);
        // The German sentence is the only step: neither the shell's own message nor an exit code
        // step stands beside it.
        QCOMPARE(run->steps.size(), 1);
        QCOMPARE(run->steps.first().kind, BackgroundRunStep::Kind::error);
        QCOMPARE(run->steps.first().text, step);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        QCOMPARE(RunsFixture::lastComment(task), "Abgebrochen: " + step + " Einfach neu starten.");
        QVERIFY(fixture.notices.isEmpty());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(JsonReader::parseObject(RunsFixture::read(BackgroundRuns::metaURL(run->logURL))).value("state"), "failed");
    }

    // Interrupt, terminate 2 s later, kill 2 s after that: even an agent that ignores the
    // first two ends.
    void stopEndsAnAgentThatIgnoresSignals()
    {
        const PipelineTask task = fixture.runningTask();
        const auto run = launchDeaf(task.id);
        runs().stop(run);
        // The state changes at once, while the process is still alive; after the kill it must
        // remain stopped and not turn into failed.
        QCOMPARE(run->state, State::stopped);
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->state, State::stopped);
        QVERIFY(!run->process->isRunning());
        QCOMPARE(RunsFixture::lastComment(task), "Abgebrochen: Von dir gestoppt. Einfach neu starten.");
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        QVERIFY(fixture.notices.isEmpty());
        // Stopping a run that has ended must change nothing, which the unchanged end time shows.
        const auto finishedAt = run->finished;
        runs().stop(run);
        QCOMPARE(run->finished, finishedAt);
    }

    // Stopped while it waits on a held permission request: the request goes back at once, and
    // neither the error result nor the Stop hook the agent sends while it ends hands the task in.
    void stopWinsOverWhatTheAgentReportsWhileEnding()
    {
        const PipelineTask task = fixture.runningTask();
        const QString folder = RunsFixture::folderOf(task);
        const QString session = *task.sessionID;
        const QJsonObject result{{"type", "result"}, {"is_error", true}, {"session_id", session}};
        const QString errorResult = QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
        // On the interrupt the script prints an error result and leaves with code 0, as an agent
        // that reports while ending. The sleep is in the background because a shell runs a trap
        // during wait at once, but would hold it back until a foreground command is done.
        const QString agent = TestEnv::writeScript(
            "unterbrochen", "#!/bin/sh\ntrap 'printf \"%s\\n\" \"$RESULT\"; exit 0' INT\nsleep 60 & wait\n");
        const auto run = runs().launch(Agent::claude, folder, "Test", Shell::quote(agent), {{"RESULT", errorResult}},
                                       task.id, session);
        // The session store is not reset between tests, so only the difference to this count is
        // meaningful.
        const int waitingBefore = Store::shared().waitingCount();
        auto permission = std::make_shared<QStringList>();
        hook(session, folder, "PermissionRequest",
             {{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "rm -rf build"}}}}, permission);
        // No reply yet means that the request is held open, waiting for the user.
        QVERIFY(permission->isEmpty());
        QCOMPARE(Store::shared().waitingCount(), waitingBefore + 1);

        runs().stop(run);
        QCOMPARE(*permission, QStringList{QString()}); // handed back, no decision
        QCOMPARE(Store::shared().waitingCount(), waitingBefore);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        // This arrives after the stop, with a text that could pass for a result. The task has to
        // stay in ready and its result unset.
        hook(session, folder, "Stop", {{"last_assistant_message", "Fehler"}});
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->state, State::stopped);
        QCOMPARE(RunsFixture::stageOf(task), Stage::ready);
        QCOMPARE(RunsFixture::lastComment(task), "Abgebrochen: Von dir gestoppt. Einfach neu starten.");
        QVERIFY(!ProjectStore::shared().task(task.id)->result);
    }

    // Lines are parsed once complete; a last line without a line feed is parsed at the end;
    // a character split between two chunks of standard error survives.
    void outputIsCutAtLineFeeds()
    {
        const QByteArray first = messageLine("eins");
        // The first line is cut after 20 bytes, and the pauses make it likely that the halves
        // arrive as separate chunks. Octal 303 and 244 are the two UTF-8 bytes of "ä", so decoding
        // each chunk by itself would spoil the character. The last text has no line feed.
        const QString script = "printf '%s' '" + first.left(20) + "'; sleep 0.3; printf '%s\\n%s\\n' '" + first.mid(20)
            + "' '" + messageLine("zwei") + "'; printf '\\303' >&2; sleep 0.3; printf '\\244\\n' >&2; printf 'kein JSON'";
        const auto run = launchScript(script, std::nullopt, {}, Agent::codex);
        QVERIFY(waitForEnd(run));
        QStringList texts;
        for (const auto& step : run->steps)
            texts << step.text;
        QCOMPARE(texts.mid(0, 3), QStringList({"eins", "zwei", "kein JSON"}));
        // A line that isn't JSON is kept as an info step instead of being dropped.
        QCOMPARE(run->steps.at(2).kind, BackgroundRunStep::Kind::info);
        QCOMPARE(run->stderr, "ä\n");
        // The log doesn't add the missing line feed at the end.
        QVERIFY(RunsFixture::read(run->logURL).endsWith("\nkein JSON"));
    }

    // 401 messages with room for 400 push out the first, so the list starts with "2" and ends with
    // "401". The closing turn.started line adds no step; otherwise "2" would have gone too.
    void onlyTheNewest400StepsStay()
    {
        const auto run = launchScript("i=1; while [ $i -le 401 ]; do printf "
                                      "'{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":\"%s\"}}\\n' $i; "
                                      "i=$((i+1)); done; printf '{\"type\":\"turn.started\"}\\n'",
                                      std::nullopt, {}, Agent::codex);
        QVERIFY(waitForEnd(run));
        QCOMPARE(run->steps.size(), BackgroundRuns::kKeptSteps);
        QCOMPARE(run->steps.first().text, "2");
        QCOMPARE(run->lastText(), "401");
    }

    void aWorkingRunNeverFallsOutOfTheList()
    {
        // Launched first, so by age it would be the first to go. The task ids are random and
        // belong to no stored task.
        const auto working = launchScript("sleep 60", QUuid::createUuid());
        const QUuid oldTask = QUuid::createUuid();
        const auto oldest = launchScript("true", oldTask);
        QVERIFY(waitForEnd(oldest));
        // Together with the two runs above this makes two more than the list holds. The working
        // run is passed over, so the oldest finished ones go, among them the run of oldTask, and
        // the working one ends up in last place.
        for (int i = 0; i < BackgroundRuns::kKeptRuns; ++i)
            QVERIFY(waitForEnd(launchScript("true")));
        QCOMPARE(runs().runs().size(), BackgroundRuns::kKeptRuns);
        QCOMPARE(runs().runs().last(), working);
        QCOMPARE(runs().latest(oldTask), nullptr);
        QCOMPARE(runs().active(), QList{working});
        runs().stop(working);
        QVERIFY(waitForEnd(working));
        // Once stopped, the run loses its protection, and a single further launch drops it from
        // the list.
        QVERIFY(waitForEnd(launchScript("true")));
        QCOMPARE(runs().runs().size(), BackgroundRuns::kKeptRuns);
        QVERIFY(!runs().runs().contains(working));
    }

    void replyContinuesTheSession()
    {
        // A Codex run without output never learned its session id, so there is nothing to resume
        // and reply() returns null.
        const auto silent = launchScript("true", std::nullopt, {}, Agent::codex);
        QVERIFY(waitForEnd(silent));
        QCOMPARE(runs().reply(silent, "Weiter"), nullptr);

        const PipelineTask task = fixture.runningTask("shop", std::nullopt);
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl").toUtf8());
        AgentRun::Options options = prompted("Hallo");
        options.taskID = task.id;
        const auto first = runs().start(Agent::claude, RunsFixture::folderOf(task), options, std::nullopt);
        QVERIFY(waitForEnd(first));
        // Moves the task by hand instead of waiting for the delayed hand-in, so that the reply has
        // to bring it back from review to running.
        ProjectStore::shared().move(task.id, Stage::review);

        const auto second = runs().reply(first, "Bitte noch die Farben");
        QVERIFY(second);
        QCOMPARE(second->sessionID, first->sessionID);
        // Both runs share one session id; looking it up must give the newer one.
        QCOMPARE(runs().run(*first->sessionID), second);
        const PipelineTask stored = *ProjectStore::shared().task(task.id);
        QCOMPARE(stored.stage, Stage::running);
        // The reply is stored as feedback on the task as well as sent to the agent as its prompt.
        QCOMPARE(stored.feedback, QStringList{"Bitte noch die Farben"});
        QCOMPARE(stored.sessionID, first->sessionID);
        QVERIFY(waitForEnd(second));
        const QStringList arguments = recordedArguments(argsFile);
        // The recording now shows the second call: it resumes the first session, and no new
        // session id is offered beside it.
        QCOMPARE(arguments.at(arguments.indexOf("--resume") + 1), *first->sessionID);
        QVERIFY(!arguments.contains("--session-id"));
        QCOMPARE(arguments.last(), "Bitte noch die Farben");
    }

    // Session ids can come from any client with the token: one that reads as an option never
    // reaches the agent's command line.
    void oddSessionIdsAreRefused_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<std::optional<QString>>("resume");
        QTest::addColumn<std::optional<QString>>("sessionID");
        QTest::newRow("codex option") << Agent::codex << std::optional<QString>("--dangerously-bypass-approvals-and-sandbox")
                                      << std::optional<QString>();
        QTest::newRow("claude option") << Agent::claude << std::optional<QString>("--dangerously-skip-permissions")
                                       << std::optional<QString>();
        QTest::newRow("short option") << Agent::codex << std::optional<QString>("-c") << std::optional<QString>();
        QTest::newRow("space") << Agent::claude << std::optional<QString>("a b") << std::optional<QString>();
        QTest::newRow("empty") << Agent::codex << std::optional<QString>("") << std::optional<QString>();
        // The rule isn't limited to resuming: an id meant for a new session is held to it as well.
        QTest::newRow("new session id") << Agent::claude << std::optional<QString>() << std::optional<QString>("-x");
    }
    void oddSessionIdsAreRefused()
    {
        QFETCH(Agent, agent);
        QFETCH(std::optional<QString>, resume);
        QFETCH(std::optional<QString>, sessionID);
        AgentRun::Options options = prompted("Weiter");
        options.sessionID = sessionID;
        // The refusal is complete: a null run, nothing in the list and one notice to tell the
        // user. The argument file lies in this test's own new home folder, so its absence shows
        // that the fake agent was not called.
        QCOMPARE(runs().start(agent, TestEnv::home(), options, resume), nullptr);
        QVERIFY(runs().runs().isEmpty());
        QCOMPARE(fixture.notices.size(), 1);
        QCOMPARE(fixture.notices.first().title, "Agent nicht gestartet");
        QVERIFY(!QFile::exists(argsFile));
    }

    // Only a readable false switches background runs off. Text such as "nein" and a missing entry
    // both leave them on.
    void enabledReadsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("false") << QByteArray("runInBackground=false") << false;
        QTest::newRow("true") << QByteArray("runInBackground=true") << true;
        QTest::newRow("text") << QByteArray("runInBackground=nein") << true;
        QTest::newRow("missing") << QByteArray() << true;
    }

    void enabledReadsTheSetting()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, enabled);
        // The settings file is written directly, so that a row can hold text no typed setter would
        // store. The new home may not have its folder yet.
        QDir().mkpath(QFileInfo(Defaults::shared().filePath()).path());
        QFile file(Defaults::shared().filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + stored + "\n");
        file.close();
        // Defaults has to read the file again, since it was changed behind its back.
        Defaults::shared().reload();
        QCOMPARE(BackgroundRuns::enabled(), enabled);
    }

    // Quitting stops every working agent within the bounded wait and leaves its record
    // "running", so the next launch puts the task back.
    void quitStopsWorkingAgents()
    {
        const auto run = launchDeaf(QUuid::createUuid());
        // The bound of 1.5 seconds is shorter than the first pause of a normal stop, so an agent
        // that ignores both gentle signals can't be ended here by those steps alone.
        runs().stopForQuit(std::chrono::milliseconds(1500));
        QTRY_VERIFY_WITH_TIMEOUT(!run->process->isRunning(), kRunTimeout);
        // Lets a late end of the process be handled before the next check; without it, finished
        // could be empty merely because the event was still queued.
        settleEnd(run);
        QCOMPARE(run->finished, std::nullopt);
        const QJsonObject record = JsonReader::parseObject(RunsFixture::read(BackgroundRuns::metaURL(run->logURL)));
        QCOMPARE(record.value("state").toString(), "running");
    }
};

// Registers the class with the shared test runner. The include after it brings in the generated
// meta-object code, which a class with Q_OBJECT needs when it is declared in a source file.
NUBRIK_TEST(BackgroundRunsTests);
#include "BackgroundRunsTests.moc"
