/*
 * Takes tasks through start, hand-in, abort, rework, acceptance and session linking, and checks
 * both the stored task and what the rig recorded. A typical test puts a task straight into a
 * stage, calls one method of the store or its runner, then reads the task again by id, because the
 * copy it holds does not follow the store. Starts, resumes and terminal windows end up in the
 * rig's lists, so no agent is launched through them. The store, the upcalls and the runner's clock
 * are shared by the whole process, which is why they are set up anew before each test.
 */
#include "LifecycleRig.h"
#include "projects/TaskRunner.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentStreamParser.h"
#include "core/UuidText.h"
#include "ui/DashboardSelection.h"

#include <QRegularExpression>
#include <QTest>

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

// A task without a comment list gives an empty list, so tests can compare texts without unwrapping
// the optional first. The stored order is kept.
QStringList commentTexts(const PipelineTask& task)
{
    QStringList texts;
    for (const auto& comment : task.comments.value_or(QList<TaskComment>{}))
        texts.append(comment.text);
    return texts;
}

// Anchored at both ends and limited to lower-case digits: a UUID in braces or with upper-case
// letters does not match.
const QRegularExpression kLowerUuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
}

class LifecycleTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    // Qt calls this before each test function and again before each data row. Records and store
    // therefore begin empty every time, and checks such as "exactly one start" count from zero.
    void init()
    {
        rig.freshStore();
        // A failed check leaves its test at once, so a test that froze the clock may not reach its
        // own reset. Clearing it here keeps that time out of the next test.
        TaskRunner::clock() = {};
    }
    // The installed upcalls capture the rig, so they are taken out of the shared store, AgentRun
    // and clipboard once the last test is over.
    void cleanupTestCase() { rig.unwire(); }

    void runStartsWithSessionIdOnlyForClaude_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::newRow("claude") << Agent::claude;
        QTest::newRow("codex") << Agent::codex;
    }
    // Claude is given a session id chosen before the start, and the task stores the same one.
    // Codex starts without an id; its task gets one later through link or sessionSeen.
    void runStartsWithSessionIdOnlyForClaude()
    {
        QFETCH(Agent, agent);
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Kontaktformular", Stage::ready);

        QVERIFY(store().runner().run(task, agent));
        const PipelineTask running = LifecycleRig::stored(task);
        QCOMPARE(running.stage, Stage::running);
        QCOMPARE(running.agent, agent);
        // The task counts as waiting from its start until a session is linked to it;
        // linkMatchesTheFirstTaskByPrefix checks that linking ends the wait.
        QVERIFY(store().runner().pendingStart().contains(task.id));
        QCOMPARE(rig.r.starts.size(), 1);
        const AgentRun::Options& options = rig.r.starts.first().options;
        QCOMPARE(rig.r.starts.first().folder, project.path);
        QCOMPARE(options.taskID, std::optional(task.id));
        QCOMPARE(options.name, std::optional<QString>("Kontaktformular"));
        QVERIFY(options.prompt && options.prompt->contains("Kontaktformular"));
        if (agent == Agent::claude) {
            QVERIFY(running.sessionID && kLowerUuid.match(*running.sessionID).hasMatch());
            // Both places must hold the same id. Session events find their task by the stored id,
            // so a different one in the options would leave the hand-in without a task.
            QCOMPARE(options.sessionID, running.sessionID);
        } else {
            QCOMPARE(running.sessionID, std::nullopt);
            QCOMPARE(options.sessionID, std::nullopt);
        }

        // A running task is never started twice.
        QVERIFY(!store().runner().run(running, agent));
        QCOMPARE(LifecycleRig::stored(task), running);
        QCOMPARE(rig.r.starts.size(), 1);
    }

    // The first row meets all three conditions: Claude, saver on, pages step. Each other row
    // breaks one of them and must leave the model unset. A project that has no saver value counts
    // as one with the saver off.
    void runPicksTheFasterModelOnlyForSavingClaudePages_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<std::optional<bool>>("saver");
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<std::optional<QString>>("model");
        const std::optional<QString> sonnet("sonnet");
        QTest::newRow("claude pages saver") << Agent::claude << std::optional(true) << std::optional(BuildStep::pages) << sonnet;
        QTest::newRow("codex pages saver") << Agent::codex << std::optional(true) << std::optional(BuildStep::pages)
                                           << std::optional<QString>();
        QTest::newRow("saver off") << Agent::claude << std::optional(false) << std::optional(BuildStep::pages)
                                   << std::optional<QString>();
        QTest::newRow("saver missing") << Agent::claude << std::optional<bool>() << std::optional(BuildStep::pages)
                                       << std::optional<QString>();
        QTest::newRow("other step") << Agent::claude << std::optional(true) << std::optional(BuildStep::design)
                                    << std::optional<QString>();
    }
    void runPicksTheFasterModelOnlyForSavingClaudePages()
    {
        QFETCH(Agent, agent);
        QFETCH(std::optional<bool>, saver);
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(std::optional<QString>, model);
        Project project = LifecycleRig::project();
        project.saver = saver;
        // The task holds the project's id and not the project itself, so the changed setting has
        // to be back in the store before the run.
        store().updateProject(project);
        const PipelineTask task = LifecycleRig::addTask(project, "Seiten", Stage::ready, step);

        QVERIFY(store().runner().run(task, agent));
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().options.model, model);
    }

    // Called without an agent, run takes the task's agentOverride if there is one and otherwise
    // the project's agent. The worktree wish stays on the task for both runs, but leads to a
    // worktree for Claude and to none for Codex.
    void runUsesTheProjectsAgentAndAWorktreeForClaude()
    {
        const Project project = LifecycleRig::project("Kunde", Agent::codex);
        PipelineTask task = LifecycleRig::addTask(project, "Neue Startseite!", Stage::backlog);
        task.useWorktree = true;
        task.permissionMode = "plan";
        store().update(task);

        QVERIFY(store().runner().run(task));
        QCOMPARE(rig.r.starts.last().agent, Agent::codex);
        QCOMPARE(rig.r.starts.last().options.worktree, std::nullopt);

        // The first run left the task running, and a running task is refused. It is moved back and
        // read again before the override is set, because updating from the old copy would also
        // write back its old stage.
        store().move(task.id, Stage::ready);
        task = LifecycleRig::stored(task);
        task.agentOverride = Agent::claude;
        store().update(task);
        QVERIFY(store().runner().run(task));
        QCOMPARE(rig.r.starts.last().agent, Agent::claude);
        // The worktree name is derived from the title: "Neue Startseite!" is put in lower case,
        // the space becomes a hyphen and the exclamation mark is dropped.
        QCOMPARE(rig.r.starts.last().options.worktree, std::optional<QString>("neue-startseite"));
        QCOMPARE(rig.r.starts.last().options.permissionMode, std::optional<QString>("plan"));
    }

    // With no upcall to take the start, run returns false and must leave no trace. The task begins
    // with Codex and an old session id while the run asks for Claude, so a stage, agent or session
    // id written too early and not put back would show.
    void refusedStartLeavesTheTaskAsItWas()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = LifecycleRig::addTask(project, "Impressum", Stage::review);
        task.agent = Agent::codex;
        task.sessionID = "alte-sitzung";
        store().update(task);
        AgentRun::upcalls() = {}; // neither background runs nor a terminal

        QVERIFY(!store().runner().run(LifecycleRig::stored(task), Agent::claude));
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(after.stage, Stage::review);
        QCOMPARE(after.agent, std::optional(Agent::codex));
        QCOMPARE(after.sessionID, std::optional<QString>("alte-sitzung"));
        QVERIFY(!store().runner().pendingStart().contains(task.id));
    }

    void missingAgentStartsNothing()
    {
        // Wiring again empties the records and leaves claude alone on the search path. The rig
        // would still accept a background start, so the refusal comes from the missing codex and
        // not from the upcalls.
        rig.wire({"claude"});
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Texte", Stage::ready);
        QVERIFY(!store().runner().run(task, Agent::codex));
        QCOMPARE(LifecycleRig::stored(task), task);
        QVERIFY(rig.r.starts.isEmpty());
    }

    // An agent error is recognised by how the text begins, after leading blank lines and with its
    // case respected. "api error in module X" and a report that mentions "API Error" in its second
    // sentence are therefore ordinary results.
    void finishSortsHandInsFromAgentErrors_data()
    {
        QTest::addColumn<QString>("handIn");
        QTest::addColumn<bool>("aborts");
        QTest::newRow("api error") << "API Error: 500 {\"type\":\"error\"}" << true;
        QTest::newRow("not logged in after blank lines") << "\n\nNot logged in · Please run /login" << true;
        QTest::newRow("invalid key") << "Invalid API key · Fix external API key" << true;
        QTest::newRow("usage limit") << "Claude usage limit reached. Your limit will reset at 5pm." << true;
        QTest::newRow("lower case") << "api error in module X" << false;
        QTest::newRow("prefix later in text") << "Fertig. API Error war nur im Log." << false;
    }
    void finishSortsHandInsFromAgentErrors()
    {
        QFETCH(QString, handIn);
        QFETCH(bool, aborts);
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Preise", Stage::running);

        store().runner().finish(task, handIn);
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(rig.r.notices.size(), 1);
        if (aborts) {
            QCOMPARE(after.stage, Stage::ready);
            QCOMPARE(after.result, std::nullopt);
            // The expected text goes through the same friendlyError as the runner's, so this test
            // fixes the words around the message and not the wording of the message itself.
            const QString friendly = AgentStreamParser::friendlyError(handIn);
            QCOMPARE(commentTexts(after), QStringList{"Abgebrochen: " + friendly.trimmed() + " Einfach neu starten."});
            // The comment is stamped with the stage the task goes back to, not with the running
            // stage it was aborted in.
            QCOMPARE(after.comments->first().stage, Stage::ready);
            QCOMPARE(rig.r.notices.first().title, QString("Abgebrochen: Preise"));
            QVERIFY(rig.r.notices.first().sound);
            // An aborted run has no result to look at, so it must not reach the quality gate. A
            // real hand-in reaches it once, and by then the task passed along is already in
            // review.
            QVERIFY(rig.r.gated.isEmpty());
        } else {
            QCOMPARE(after.stage, Stage::review);
            QCOMPARE(after.result, std::optional(handIn));
            QCOMPARE(rig.r.notices.first().title, QString("Fertig, wartet auf deine Abnahme"));
            QCOMPARE(rig.r.notices.first().body, QString("Preise"));
            QVERIFY(!rig.r.notices.first().sound);
            QCOMPARE(rig.r.gated.size(), 1);
            QCOMPARE(rig.r.gated.first().stage, Stage::review);
        }
    }

    // The reason is cut to different lengths: of 500 characters the comment keeps 200 and the
    // notification 120, each followed by a space and an ellipsis.
    void abortClipsTheReason()
    {
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Galerie", Stage::running);
        const QString reason(500, 'x');

        store().runner().aborted(task, reason);
        QCOMPARE(commentTexts(LifecycleRig::stored(task)),
                 QStringList{"Abgebrochen: " + QString(200, 'x') + " … Einfach neu starten."});
        QCOMPARE(rig.r.notices.first().body, QString(120, 'x') + " …");

        // A task that no longer runs is left alone, and nobody is told.
        store().runner().aborted(task, "Von dir gestoppt.");
        // The copy passed in still says running, while the stored task went to ready with the
        // first abort. The second call has no effect because the stored stage decides.
        QCOMPARE(LifecycleRig::stored(task).comments->size(), 1);
        QCOMPARE(rig.r.notices.size(), 1);
    }

    // A task is put back when the session id noted for the interrupted run equals the stored one,
    // and two missing ids count as equal. So A (s1 and s1) and C (none and none) return to ready.
    // B (neu and alt) and D (s4 and none) belong to another run by now and keep running.
    void recoveryPutsBackOnlyTasksOfTheSameSession()
    {
        const Project project = LifecycleRig::project();
        PipelineTask same = LifecycleRig::addTask(project, "A", Stage::running);
        PipelineTask restarted = LifecycleRig::addTask(project, "B", Stage::running);
        PipelineTask neither = LifecycleRig::addTask(project, "C", Stage::running);
        PipelineTask oneSided = LifecycleRig::addTask(project, "D", Stage::running);
        same.sessionID = "s1";
        restarted.sessionID = "neu";
        oneSided.sessionID = "s4";
        store().update(same);
        store().update(restarted);
        store().update(oneSided);

        // The last entry names no task and must be skipped. It carries A's session id, yet A ends
        // up with a single abort comment, so it is not looked up through its session.
        store().runner().recoverInterrupted({{same.id, "s1"}, {restarted.id, "alt"}, {neither.id, std::nullopt},
                                    {oneSided.id, std::nullopt}, {std::nullopt, "s1"}});
        QCOMPARE(LifecycleRig::stored(same).stage, Stage::ready);
        QCOMPARE(commentTexts(LifecycleRig::stored(same)),
                 QStringList{"Abgebrochen: Die App wurde während des Laufs beendet. Einfach neu starten."});
        QCOMPARE(LifecycleRig::stored(restarted).stage, Stage::running);
        QCOMPARE(LifecycleRig::stored(neither).stage, Stage::ready);
        QCOMPARE(LifecycleRig::stored(oneSided).stage, Stage::running);
    }

    // Without a session there is nothing to resume, so the feedback has to travel in the prompt of
    // a new run. It is also kept in the task's feedback list.
    void reworkWithoutSessionStartsAfreshWithTheFeedback()
    {
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);

        store().rework(task, "Bitte das Logo größer.");
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(after.stage, Stage::running);
        QCOMPARE(after.feedback, QStringList{"Bitte das Logo größer."});
        QCOMPARE(rig.r.starts.size(), 1);
        QVERIFY(rig.r.starts.first().options.prompt->contains("Bitte das Logo größer."));
        // The rig leaves resume empty for starts through startInBackground and fills it for
        // resumeInBackground, which is how a fresh start is told from a resumed one.
        QCOMPARE(rig.r.starts.first().resume, std::nullopt);
    }

    // The session is live and its terminal can be brought to the front, so the feedback goes to
    // the clipboard and the user is told to paste it. No second run or window may open beside that
    // session, yet the task counts as running again.
    void reworkPastesIntoTheLiveTerminal()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = LifecycleRig::addTask(project, "Menü", Stage::review);
        task.sessionID = "sitzung-1";
        task.agent = Agent::claude;
        store().update(task);
        rig.addSession("sitzung-1", project.path, Agent::claude, "pts/4");
        rig.r.terminals = {"pts/4"};

        store().rework(task, "Menü rechts ausrichten, bitte noch heute.");
        // The rig answers focusTerminal through a zero timer, so the text is copied after rework
        // has returned. Checking at once would find the list still empty.
        QTRY_COMPARE(rig.r.pasted, QStringList{"Menü rechts ausrichten, bitte noch heute."});
        QCOMPARE(rig.r.notices.size(), 1);
        QCOMPARE(rig.r.notices.first().title, QString("Feedback kopiert"));
        QCOMPARE(rig.r.notices.first().body, QString("In das Terminal einfügen (Strg+Umschalt+V) und Enter drücken."));
        QVERIFY(rig.r.learned.isEmpty());
        QVERIFY(rig.r.starts.isEmpty() && rig.r.windows.isEmpty());
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
    }

    // The rows are the ways to a resume: a background run that is accepted, a terminal window when
    // the background run is refused, and a live session whose terminal cannot be shown, which
    // falls back to the background run.
    void reworkResumesTheSession_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("terminalShown");
        QTest::newRow("background run") << true << false;
        QTest::newRow("terminal window") << false << false;
        QTest::newRow("session terminal not found") << true << true;
    }
    void reworkResumesTheSession()
    {
        QFETCH(bool, background);
        QFETCH(bool, terminalShown);
        rig.r.backgroundRuns = background;
        Project project = LifecycleRig::project();
        project.saver = true;
        store().updateProject(project);
        PipelineTask task = LifecycleRig::addTask(project, "Kontakt", Stage::review);
        task.sessionID = "sitzung-2";
        task.permissionMode = "acceptEdits";
        store().update(task);
        // "pts/9" is not among the rig's terminals, so focusTerminal answers false and rework goes
        // on to resume the session.
        if (terminalShown)
            rig.addSession("sitzung-2", project.path, Agent::codex, "pts/9"); // its terminal is not ours

        const QString feedback = "Automatische Qualitätsprüfung: zwei Fehler";
        store().rework(task, feedback);
        // In the last row the resume waits for the terminal's delayed answer. Polling lets the
        // event loop deliver it before the starts and windows are read.
        QTRY_COMPARE(rig.r.learned, QStringList{feedback});
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
        QVERIFY(rig.r.pasted.isEmpty());
        // Without a recorded agent the live session's agent resumes; without both, the project's.
        const Agent agent = terminalShown ? Agent::codex : Agent::claude;
        if (background) {
            QCOMPARE(rig.r.starts.size(), 1);
            const LifecycleRig::Start& start = rig.r.starts.first();
            QCOMPARE(start.agent, agent);
            QCOMPARE(start.resume, std::optional<QString>("sitzung-2"));
            QCOMPARE(start.options.prompt, std::optional(feedback));
            // The task has no build step, and with the saver on a Claude resume still gets
            // "sonnet". The limit to the pages step that run keeps does not hold here.
            QCOMPARE(start.options.model, agent == Agent::claude ? std::optional<QString>("sonnet") : std::nullopt);
            QCOMPARE(start.options.taskID, std::optional(task.id));
            QCOMPARE(start.options.permissionMode, std::optional<QString>("acceptEdits"));
        } else {
            QCOMPARE(rig.r.windows.size(), 1);
            QCOMPARE(rig.r.windows.first().first, project.path);
            QCOMPARE(rig.r.windows.first().second, AgentRun::resumeCommand(agent, "sitzung-2", feedback));
        }
    }

    // The feedback is stored even though nothing can start, so it is not lost, and the task stays
    // in review. Codex is installed but does not step in for the recorded Claude.
    void reworkWithMissingAgentKeepsTheStage()
    {
        rig.wire({"codex"});
        const Project project = LifecycleRig::project();
        PipelineTask task = LifecycleRig::addTask(project, "Bilder", Stage::review);
        task.sessionID = "sitzung-3";
        task.agent = Agent::claude;
        store().update(task);

        store().rework(task, "Schärfere Bilder");
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(after.stage, Stage::review);
        QCOMPARE(after.feedback, QStringList{"Schärfere Bilder"});
        QVERIFY(rig.r.starts.isEmpty() && rig.r.windows.isEmpty());
    }

    // A stored session id that would read as an option is never resumed: the task starts afresh.
    void reworkOfAnOddSessionIdStartsAfresh()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = LifecycleRig::addTask(project, "Bilder", Stage::review);
        task.sessionID = "--dangerously-skip-permissions";
        task.agent = Agent::claude;
        store().update(task);

        store().rework(task, "Schärfere Bilder");
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().resume, std::nullopt);
        QVERIFY(rig.r.windows.isEmpty());
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
    }

    // Accepting a step in review finishes it, starts the following one and returns that step
    // already running. The list from createSteps is in build order, so index 1 follows index 0.
    void acceptStartsTheNextBuildStep()
    {
        const Project project = LifecycleRig::project();
        const QList<PipelineTask> steps = store().createSteps(project);
        store().move(steps[0].id, Stage::review);
        // The criticism belongs to the finished step, but its points must reach the agent of the
        // next one. Accepting therefore leaves a comment with them on the following task.
        store().comment(steps[0].id, "Unabhängige Kritik: Klarheit 6.\n- Überschrift zu lang");

        const auto next = store().accept(steps[0].id);
        QCOMPARE(LifecycleRig::stored(steps[0]).stage, Stage::done);
        QVERIFY(next);
        QCOMPARE(next->id, steps[1].id);
        QCOMPARE(next->stage, Stage::running);
        QCOMPARE(commentTexts(*next).size(), 1);
        QVERIFY(commentTexts(*next).first().contains("- Überschrift zu lang"));

        // Not in review: nothing happens.
        QCOMPARE(store().accept(steps[1].id), std::nullopt);
        QCOMPARE(LifecycleRig::stored(steps[1]).stage, Stage::running);
    }

    // When the project wants design drafts, accepting stops short of the next start: the step
    // stays ready, the dashboard is pointed at the project and the drafts are requested. The empty
    // return value means here that no step was started.
    void acceptOffersDesignDraftsFirst()
    {
        rig.r.draftsWanted = true;
        const Project project = LifecycleRig::project();
        const QList<PipelineTask> steps = store().createSteps(project);
        store().move(steps[0].id, Stage::review);

        QCOMPARE(store().accept(steps[0].id), std::nullopt);
        QCOMPARE(LifecycleRig::stored(steps[1]).stage, Stage::ready);
        QCOMPARE(DashboardSelection::shared().draftsFor(), std::optional(project.id));
        QCOMPARE(rig.r.drafted, QList<QUuid>{project.id});
        QVERIFY(rig.r.starts.isEmpty());
    }

    // An empty result from accept does not mean it was refused. The last step and a task without a
    // build step both end as done, with no successor to return.
    void acceptingTheLastStepEndsTheBuild()
    {
        const Project project = LifecycleRig::project();
        const QList<PipelineTask> steps = store().createSteps(project);
        for (int i = 0; i < 3; ++i)
            store().move(steps[i].id, Stage::done);
        store().move(steps[3].id, Stage::review);
        const PipelineTask plain = LifecycleRig::addTask(project, "Ohne Stufe", Stage::review);

        QCOMPARE(store().accept(steps[3].id), std::nullopt);
        QCOMPARE(LifecycleRig::stored(steps[3]).stage, Stage::done);
        QCOMPARE(store().accept(plain.id), std::nullopt);
        QCOMPARE(LifecycleRig::stored(plain).stage, Stage::done);
        QVERIFY(rig.r.starts.isEmpty());
    }

    void linkMatchesTheFirstTaskByPrefix()
    {
        const Project project = LifecycleRig::project();
        const PipelineTask running = LifecycleRig::addTask(project, "Läuft", Stage::ready);
        const PipelineTask inReview = LifecycleRig::addTask(project, "Prüfen", Stage::review);
        QVERIFY(store().runner().run(running, Agent::codex));

        // An empty prefix is the beginning of every id, so blank input has to be turned away
        // before any matching. Otherwise the running task would be linked to "leer".
        for (const QString& blank : {QString(), QString("  ")})
            store().runner().link(blank, "leer");
        QCOMPARE(LifecycleRig::stored(running).sessionID, std::nullopt);

        // The prefix is compared without regard to case: the short id in upper case finds the
        // task, and so does the full id in lower case below.
        store().runner().link(UuidText::shortId(running.id).toUpper(), "codex-1");
        QCOMPARE(LifecycleRig::stored(running).sessionID, std::optional<QString>("codex-1"));
        QVERIFY(!store().runner().pendingStart().contains(running.id));
        // Linking the same session again must change nothing, not even the time of the last
        // update, so repeated reports from one session leave the task untouched.
        const QDateTime stamped = LifecycleRig::stored(running).updated;
        store().runner().link(UuidText::lower(running.id), "codex-1");
        QCOMPARE(LifecycleRig::stored(running).updated, stamped);

        // Even a full id links nothing to a task in review, since link is meant for a task that is
        // running.
        store().runner().link(UuidText::lower(inReview.id), "codex-2");
        QCOMPARE(LifecycleRig::stored(inReview).sessionID, std::nullopt);
        QCOMPARE(store().runner().taskForSession("codex-1")->id, running.id);
        // The task in review has no session id, and an empty one must not be taken as a match for
        // it.
        QCOMPARE(store().runner().taskForSession(""), std::nullopt);
    }

    // x-nubrik-task comes from any client with the token: a prefix fitting two tasks, or a
    // session id that would read as an option on the resume line, links nothing.
    void linkRefusesAmbiguousPrefixesAndOddSessionIds_data()
    {
        // The two tasks have ids beginning with abcd0001 and abcd0002. Eight digits single out the
        // first, while "ABCD" fits both and must link neither. The last two rows use the unique
        // prefix, so there the session id alone is the reason for the refusal.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("sessionID");
        QTest::addColumn<bool>("linked");
        QTest::newRow("unique") << "abcd0001" << "codex-1" << true;
        QTest::newRow("fits two projects' tasks") << "ABCD" << "codex-1" << false;
        QTest::newRow("option as id") << "abcd0001" << "--dangerously-bypass-approvals-and-sandbox" << false;
        QTest::newRow("space in id") << "abcd0001" << "a b" << false;
    }
    void linkRefusesAmbiguousPrefixesAndOddSessionIds()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, sessionID);
        QFETCH(bool, linked);
        PipelineTask first;
        // The ids are fixed because random ones would share their first digits only by chance.
        first.id = QUuid("{abcd0001-0000-4000-8000-000000000001}");
        first.projectID = LifecycleRig::project("Eins").id;
        first.title = "Eins";
        first.stage = Stage::running;
        // The copy keeps the running stage, so both tasks could be linked. It gets its own id and
        // project, which makes the prefix ambiguous across projects and not just within one.
        PipelineTask second = first;
        second.id = QUuid("{abcd0002-0000-4000-8000-000000000002}");
        second.projectID = LifecycleRig::project("Zwei").id;
        store().addTask(first);
        store().addTask(second);

        store().runner().link(prefix, sessionID);
        QCOMPARE(LifecycleRig::stored(first).sessionID, linked ? std::optional(sessionID) : std::nullopt);
        QCOMPARE(LifecycleRig::stored(second).sessionID, std::nullopt);
    }

    // Codex picks its session id itself, so a new session is matched to a waiting task by agent
    // and folder. Of two candidates the one started last wins. A folder below the project's counts
    // too, and a Claude session is passed over.
    void newCodexSessionLinksTheFreshestWaitingTask()
    {
        const Project project = LifecycleRig::project();
        const PipelineTask old = LifecycleRig::addTask(project, "Alt", Stage::ready);
        const PipelineTask fresh = LifecycleRig::addTask(project, "Frisch", Stage::ready);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The clock is fixed before each run, so the starts are noted as 200 and 10 seconds ago
        // without any waiting.
        for (const auto& [task, startedAgo] : {std::pair(&old, 200), std::pair(&fresh, 10)}) {
            TaskRunner::clock() = [at = now.addSecs(-startedAgo)] { return at; };
            QVERIFY(store().runner().run(*task, Agent::codex));
        }
        // Without this the clock would stand at the start of the second task, ten seconds in the
        // past, while the sessions are reported.
        TaskRunner::clock() = {};

        store().runner().sessionSeen("claude-sitzung", project.path + "/src", Agent::claude);
        QCOMPARE(LifecycleRig::stored(fresh).sessionID, std::nullopt);
        store().runner().sessionSeen("codex-sitzung", project.path + "/src", Agent::codex);
        QCOMPARE(LifecycleRig::stored(old).sessionID, std::nullopt);
        QCOMPARE(LifecycleRig::stored(fresh).sessionID, std::optional<QString>("codex-sitzung"));
    }

    // A stopped session hands in its last text as the result of the task that holds its id. An
    // unknown session changes nothing.
    void stoppedSessionHandsInItsRunningTask()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = LifecycleRig::addTask(project, "Blog", Stage::running);
        task.sessionID = "sitzung-5";
        store().update(task);

        store().runner().sessionStopped("andere", "Fertig");
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
        store().runner().sessionStopped("sitzung-5", "Blog ist fertig.");
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);
        QCOMPARE(LifecycleRig::stored(task).result, std::optional<QString>("Blog ist fertig."));
        // The task is in review by now, so a repeated stop must not replace the result that is
        // waiting for acceptance.
        store().runner().sessionStopped("sitzung-5", "Noch einmal");
        QCOMPARE(LifecycleRig::stored(task).result, std::optional<QString>("Blog ist fertig."));
    }
};

NUBRIK_TEST(LifecycleTests);
#include "LifecycleTests.moc"
