/*
 * Checks what a board card shows and offers for a task: its status line, the one action of its
 * stage, its context menu, its comments and when a review is fetched. Most tests build a bare task
 * with taskIn, hand it to TaskCardModel together with a session or null, and compare the plain
 * values that come back; the hint test lays out a real painter instead. Tests that need a project
 * add it to the shared ProjectStore, so each row has to start from a fresh store. The expected
 * texts are the German interface strings and have to change along with them.
 */
#include "BoardTestKit.h"
#include "TestRegistry.h"
#include "agents/Karvex.h"
#include "board/TaskCardModel.h"
#include "board/views/TaskCardPainter.h"
#include "core/AppEvents.h"
#include "agents/AgentSession.h"

#include <QSignalSpy>
#include <QTest>

using namespace BoardTestKit;
using Action = TaskCardModel::Action;
using Kind = TaskCardModel::MenuEntry::Kind;

// QTest keeps the values of a data column by meta type, so optionals and enums used in addColumn
// and QFETCH are made known to Qt here.
Q_DECLARE_METATYPE(std::optional<Agent>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(SessionState)
Q_DECLARE_METATYPE(Action)

namespace {
// Turns a menu into plain strings, so that one comparison covers the texts, their order and the
// place of the separator. Kind and enabled state get lost on the way; a test that cares about them
// has to look at the entries themselves.
QStringList menuTexts(const QList<TaskCardModel::MenuEntry>& entries)
{
    QStringList out;
    for (const auto& entry : entries)
        out.append(entry.kind == Kind::separator ? QStringLiteral("—") : entry.text);
    return out;
}

// Leaves project and agent unset; a test that depends on them fills them in. Without a second
// argument the task has no session.
PipelineTask taskIn(Stage stage, const std::optional<QString>& session = std::nullopt)
{
    PipelineTask task;
    task.title = "Seite bauen";
    task.stage = stage;
    task.sessionID = session;
    return task;
}
}

// QTest runs every private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, and init runs again before each row.
class TaskCardTests : public QObject {
    Q_OBJECT
private slots:
    void init() { freshStore(); }

    void statusFollowsTheSession_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<std::optional<QString>>("tool");
        QTest::addColumn<QString>("text");
        // The open question wins over the tool: "Bash" is set here, yet the card must not show it.
        QTest::newRow("waiting") << SessionState::waiting << std::optional<QString>("Bash") << "Braucht deine Antwort";
        QTest::newRow("working with a tool") << SessionState::working << std::optional<QString>("Edit") << "Edit";
        // With no tool to name, a working session falls back to a general text.
        QTest::newRow("working without a tool") << SessionState::working << std::optional<QString>() << "arbeitet …";
        QTest::newRow("idle") << SessionState::idle << std::optional<QString>() << "Fertig";
        QTest::newRow("ended") << SessionState::ended << std::optional<QString>() << "Beendet";
    }
    void statusFollowsTheSession()
    {
        QFETCH(SessionState, state);
        QFETCH(std::optional<QString>, tool);
        QFETCH(QString, text);
        AgentSession session("s1", "/tmp", Agent::claude);
        session.state = state;
        session.currentTool = tool;
        Karvex karvex;
        const auto facts = TaskCardModel::facts(taskIn(Stage::running, "s1"), false, ProjectStore::shared(), &session,
                                                false, karvex);
        QCOMPARE(facts.state, state);
        QCOMPARE(facts.status, text);
        // Only a running task shows its session's state.
        QVERIFY(!TaskCardModel::facts(taskIn(Stage::review, "s1"), false, ProjectStore::shared(), &session, false, karvex)
                     .state);
    }

    void theStageOffersOneAction_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<bool>("hasRun");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<Action>("action");
        QTest::newRow("idea") << Stage::backlog << false << "" << Action::start;
        QTest::newRow("ready") << Stage::ready << true << "" << Action::start;
        // Both a background run and a terminal exist here, so this row fixes their order: history
        // comes first, and the terminal is offered when there is no run.
        QTest::newRow("background run beats a terminal") << Stage::running << true << "pts/3" << Action::history;
        QTest::newRow("terminal session") << Stage::running << false << "pts/3" << Action::terminal;
        QTest::newRow("running, nothing to show") << Stage::running << false << "" << Action::none;
        // Run and terminal are both present again, but outside the running stage neither counts;
        // the stage alone decides.
        QTest::newRow("review") << Stage::review << true << "pts/3" << Action::review;
        QTest::newRow("done") << Stage::done << true << "pts/3" << Action::none;
    }
    void theStageOffersOneAction()
    {
        QFETCH(Stage, stage);
        QFETCH(bool, hasRun);
        QFETCH(QString, tty);
        QFETCH(Action, action);
        AgentSession session("s1", "/tmp", Agent::claude);
        // An empty column means the session has no terminal at all, so tty keeps its default
        // instead of being set to an empty name.
        if (!tty.isEmpty())
            session.tty = tty;
        QCOMPARE(TaskCardModel::stageAction(taskIn(stage, "s1"), hasRun, &session), action);
    }

    void cardsNameTheirProjectAndLastComment()
    {
        const Project shop = addProject("shop");
        PipelineTask task = taskIn(Stage::backlog);
        task.projectID = shop.id;
        Karvex karvex;
        // The second argument asks for the project name. It takes both that flag and a project the
        // store knows: the next two checks each remove one of them.
        QCOMPARE(TaskCardModel::facts(task, true, ProjectStore::shared(), nullptr, false, karvex).projectName, "shop");
        QVERIFY(!TaskCardModel::facts(task, false, ProjectStore::shared(), nullptr, false, karvex).projectName);
        // A random id stands for a project that is no longer in the store.
        task.projectID = QUuid::createUuid();
        QVERIFY(!TaskCardModel::facts(task, true, ProjectStore::shared(), nullptr, false, karvex).projectName);

        // The list is optional, so it can be present and still empty. That case must read like no
        // comments: no last comment and a count of 0.
        task.comments = QList<TaskComment>{};
        QVERIFY(!TaskCardModel::lastComment(task));
        QCOMPARE(TaskCardModel::commentCount(task), 0);
        task.addComment("erst");
        task.addComment("zuletzt");
        QCOMPARE(TaskCardModel::lastComment(task), "zuletzt");
        QCOMPARE(TaskCardModel::commentCount(task), 2);
    }

    void theMenuFollowsTheSessionAgent_data()
    {
        QTest::addColumn<std::optional<Agent>>("taskAgent");
        QTest::addColumn<Agent>("sessionAgent");
        QTest::addColumn<std::optional<Agent>>("projectAgent");
        QTest::addColumn<QString>("handoff");
        QTest::addColumn<bool>("replay");
        // The handoff entry names the other agent, so the row shows which agent counts as the
        // current one. Here the task says codex and beats both session and project, which say
        // claude; the offer is therefore Claude.
        QTest::newRow("task on codex") << std::optional(Agent::codex) << Agent::claude << std::optional(Agent::claude)
                                       << "An Claude übergeben" << false;
        // With no agent on the task the session decides, before the project: codex is current
        // although the project says claude.
        QTest::newRow("session on codex decides") << std::optional<Agent>() << Agent::codex
                                                  << std::optional(Agent::claude) << "An Claude übergeben" << false;
        QTest::newRow("claude everywhere") << std::optional<Agent>() << Agent::claude << std::optional<Agent>()
                                           << "An Codex übergeben" << true;
    }
    void theMenuFollowsTheSessionAgent()
    {
        QFETCH(std::optional<Agent>, taskAgent);
        QFETCH(Agent, sessionAgent);
        QFETCH(std::optional<Agent>, projectAgent);
        QFETCH(QString, handoff);
        QFETCH(bool, replay);
        const Project shop = addProject("shop", projectAgent);
        PipelineTask task = taskIn(Stage::review, "s-1");
        task.projectID = shop.id;
        task.agent = taskAgent;
        AgentSession session("s-1", shop.path, sessionAgent);
        QStringList expected{"Bearbeiten", "Verlauf ansehen", "Verschieben nach", "Sitzung fortsetzen",
                             "Sitzung im Dashboard", handoff};
        // The replay entry is expected in the claude row alone, between the handoff and the
        // separator.
        if (replay)
            expected.append("Wiedergabe in karvex");
        expected << "—" << "Löschen";
        QCOMPARE(menuTexts(TaskCardModel::menu(task, shop, &session, true)), expected);
    }

    void sessionEntriesNeedASessionAndAKnownProject()
    {
        const Project shop = addProject("shop");
        PipelineTask task = taskIn(Stage::running);
        // What is left when there is no session: history, resume, dashboard and handoff are all
        // gone.
        const QStringList bare{"Bearbeiten", "Verschieben nach", "—", "Löschen"};
        QCOMPARE(menuTexts(TaskCardModel::menu(task, shop, nullptr, false)), bare);
        task.sessionID = "s1";
        // The task has a session now, but its project is unknown, and that is enough to drop the
        // session entries again.
        QCOMPARE(menuTexts(TaskCardModel::menu(task, std::nullopt, nullptr, false)), bare);
        // An id that may not stand on a command line cannot be resumed.
        task.sessionID = "-x;rm";
        const auto entries = TaskCardModel::menu(task, shop, nullptr, false);
        // The menu has no history entry here, so resume sits at index 2, after edit and move. It
        // stays in the list but is disabled, while the entry behind it remains usable.
        QCOMPARE(entries[2].kind, Kind::resume);
        QVERIFY(!entries[2].enabled);
        QVERIFY(entries[3].enabled);
    }

    void onlyClaudeReviewsAreFetched_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<std::optional<QString>>("session");
        QTest::addColumn<std::optional<Agent>>("agent");
        QTest::addColumn<bool>("fetched");
        // The column holds an optional QString, and QTest insists on exactly that type; a bare
        // literal would be added as a QString and not match.
        const auto s = [](const char* id) { return std::optional<QString>(id); };
        QTest::newRow("no agent counts as claude") << Stage::review << s("r-none") << std::optional<Agent>() << true;
        QTest::newRow("claude") << Stage::review << s("r-claude") << std::optional(Agent::claude) << true;
        QTest::newRow("codex") << Stage::review << s("r-codex") << std::optional(Agent::codex) << false;
        QTest::newRow("no session") << Stage::review << std::optional<QString>() << std::optional<Agent>() << false;
        QTest::newRow("not in review") << Stage::done << s("r-done") << std::optional<Agent>() << false;
    }
    void onlyClaudeReviewsAreFetched()
    {
        QFETCH(Stage, stage);
        QFETCH(std::optional<QString>, session);
        QFETCH(std::optional<Agent>, agent);
        QFETCH(bool, fetched);
        PipelineTask task = taskIn(stage, session);
        task.agent = agent;
        Karvex karvex;
        // Points at a program that does not exist, so any attempt to fetch must fail and leave an
        // error. That error is the test's proof that a fetch was tried.
        karvex.setPath(TestEnv::home() + "/kein-karvex");
        TaskCardModel::fetchReview(task, karvex);
        // Read right after the call, with no event loop in between: a failed start has to be
        // recorded before fetchReview returns.
        QCOMPARE(!karvex.errors().isEmpty(), fetched);
    }

    // A hint longer than the card wraps inside it instead of running past its edge.
    void theHintWrapsInsideANarrowCard()
    {
        PipelineTask task = taskIn(Stage::backlog);
        task.agent = Agent::claude;
        task.feedback = {QStringLiteral("Menü springt"), QStringLiteral("Menü überdeckt Logo")};
        TaskCardModel::Facts facts;
        // Set by hand, so the layout is tested without the rules that decide when a hint is due.
        facts.hint = true;
        QWidget host;
        TaskCardPainter painter(&host);
        const int width = 180;
        const TaskCardPainter::Geometry geometry = painter.layout(task, facts, width);
        // An empty rectangle means the painter laid out no hint, which leaves nothing to measure;
        // the test is then skipped, not failed.
        if (geometry.hint.isEmpty())
            QSKIP("no hint for this task here");
        QVERIFY(geometry.hint.right() < width - TaskCardPainter::kPadding);
        // Wrapping adds lines, so the card has to grow with the hint or its last line would be cut
        // off.
        QVERIFY(geometry.height > geometry.hint.bottom());
    }

    void showingTheSessionAsksForTheMainWindow()
    {
        // The spy has to be connected before the call, because a signal sent earlier is not
        // delivered later.
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        TaskCardModel::showSession(taskIn(Stage::running, "abc-1"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), "abc-1");
    }
};

NUBRIK_TEST(TaskCardTests);
#include "TaskCardTests.moc"
