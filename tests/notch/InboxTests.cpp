/*
 * Checks the inbox rules without building a page: how review tasks split into results and old
 * ones, what the count includes, which text announces the next step, when a check counts as
 * running, and where answering a session leads. Rules that take a time get the fixed kNow, so age
 * borders can be hit to the second. Counting and answering run against the shared ProjectStore,
 * BackgroundRuns and InboxActions::upcalls, whose state outlasts a test. init() therefore resets
 * the stores and runs, and tests that replace upcalls put them back or clear them.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "runs/BackgroundRuns.h"
#include "core/AppEvents.h"
#include "core/IsoDate.h"
#include "ui/DashboardSelection.h"
#include "notch/Inbox.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace {
// A fixed time keeps a case such as "exactly 3 days" exact; with the real clock it would drift
// past the border while the test runs.
const QDateTime kNow(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());
constexpr qint64 kDay = 86400;

// Builds a task without storing it or giving it a project. Its age is relative to kNow, so tests
// that count against the real clock must set `updated` again.
PipelineTask inReview(const QString& title, qint64 secondsOld, std::optional<BuildStep> step = std::nullopt)
{
    PipelineTask task;
    task.title = title;
    task.stage = Stage::review;
    task.step = step;
    task.updated = kNow.addSecs(-secondsOld);
    return task;
}

QStringList titles(const QList<PipelineTask>& tasks)
{
    QStringList out;
    for (const PipelineTask& task : tasks)
        out.append(task.title);
    return out;
}

// A finished background run of the task, as a restart finds it on disk.
void recordRun(const PipelineTask& task, const QString& sessionID)
{
    // Goes through the disk on purpose: the meta file has to be written before restore() is
    // called, which then brings the run into the shared list. The task id and session id are what
    // tie the run to the task and to the session being answered.
    BackgroundRuns::Meta meta;
    meta.id = QUuid::createUuid();
    meta.agent = QStringLiteral("claude");
    meta.folder = TestEnv::home();
    meta.title = task.title;
    meta.started = IsoDate::toReferenceSeconds(QDateTime::currentDateTimeUtc());
    meta.state = QStringLiteral("finished");
    meta.taskID = task.id;
    meta.sessionID = sessionID;
    TestEnv::writeFile(BackgroundRuns::runsFolder() + "/" + meta.id.toString(QUuid::WithoutBraces) + ".meta.json",
                       QJsonDocument(meta.toJson()).toJson());
    BackgroundRuns::shared().restore(BackgroundRuns::kKeptRuns);
}
}

class InboxTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        // Loops over a copy of the list, because removing a run may change the list being walked.
        // A run left over from an earlier data row would still name session "s1", which each row
        // of the answer test uses.
        for (const BackgroundRuns::RunPtr& run : QList(BackgroundRuns::shared().runs()))
            BackgroundRuns::shared().removeForSnapshot(run);
    }

    void resultsAndOldSplitTheReviewTasks_data()
    {
        QTest::addColumn<QList<PipelineTask>>("tasks");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("old");
        // Not in review, so it must appear in neither list.
        PipelineTask ready = inReview("bereit", 60);
        ready.stage = Stage::ready;
        // 259200 seconds is 3 × 86400, so a task belongs to the old ones from exactly three days
        // on.
        QTest::newRow("2 days is a result, exactly 3 days is old")
            << QList<PipelineTask>{inReview("zwei Tage", 2 * kDay), inReview("drei Tage", 259200), ready}
            << QStringList{"zwei Tage"} << QStringList{"drei Tage"};
        // Age does not make a step task old: at nine days it is still a result, and it stands
        // ahead of a single task one minute old.
        QTest::newRow("an old step task leads a fresh single task")
            << QList<PipelineTask>{inReview("eine Minute", 60), inReview("Stufe", 9 * kDay, BuildStep::design)}
            << QStringList{"Stufe", "eine Minute"} << QStringList{};
        // Among themselves steps are sorted by time, newest first: one day before five days. The
        // single task is younger than the older step, yet it is the one that counts as old.
        QTest::newRow("two steps newer first, one old single")
            << QList<PipelineTask>{inReview("Stufe alt", 5 * kDay, BuildStep::structure), inReview("einzeln", 4 * kDay),
                                   inReview("Stufe neu", kDay, BuildStep::pages)}
            << QStringList{"Stufe neu", "Stufe alt"} << QStringList{"einzeln"};
        // Both lists need a stable sort, or tasks with equal times could swap places.
        QTest::newRow("equal pairs keep their order")
            << QList<PipelineTask>{inReview("a", 60), inReview("b", 60), inReview("c", 4 * kDay), inReview("d", 4 * kDay)}
            << QStringList{"a", "b"} << QStringList{"c", "d"};
        QTest::newRow("old ones newest first")
            << QList<PipelineTask>{inReview("acht", 8 * kDay), inReview("fünf", 5 * kDay)} << QStringList{}
            << QStringList{"fünf", "acht"};
    }
    void resultsAndOldSplitTheReviewTasks()
    {
        QFETCH(QList<PipelineTask>, tasks);
        QFETCH(QStringList, results);
        QFETCH(QStringList, old);
        // Both calls get the same tasks and the same time, so a task near the border cannot fall
        // into both lists or into neither.
        QCOMPARE(titles(Inbox::results(tasks, kNow)), results);
        QCOMPARE(titles(Inbox::old(tasks, kNow)), old);
    }

    void countAddsWhatWaits()
    {
        StoreKit kit;
        // Taken once and passed to each count, so the tasks keep their ages throughout. The
        // expected numbers build on each other: 0, 1, 2, 3, 4 and back to 3.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Nothing waiting: an old task alone does not count.
        const Project project = ProjectStore::shared().addProject("shop", TestEnv::home() + "/shop", "");
        PipelineTask old = inReview("alt", 0);
        old.projectID = project.id;
        old.updated = now.addSecs(-4 * kDay);
        ProjectStore::shared().addTask(old);
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 0);

        // Copied from the old task to keep its project. It needs an id of its own to be a second
        // task in the store.
        PipelineTask fresh = old;
        fresh.id = QUuid::createUuid();
        fresh.updated = now.addSecs(-kDay);
        ProjectStore::shared().addTask(fresh);
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 1);

        // A waiting session with a request counts once, through the request.
        kit.event("s1", "PermissionRequest", {{"tool_name", "Bash"}});
        QCOMPARE(kit.session("s1")->state, SessionState::waiting);
        // One result and one request. Counting the waiting state of s1 as well would give 3.
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 2);
        // A working session's request still counts; working and idle sessions never ask.
        kit.event("s2", "PermissionRequest", {{"tool_name", "Edit"}});
        // Overrides the state the request brought about, so that only the request itself can
        // account for s2.
        kit.session("s2")->state = SessionState::working;
        kit.event("s3", "UserPromptSubmit", {{"prompt", "los"}});
        kit.event("s4", "Stop");
        QCOMPARE(kit.session("s4")->state, SessionState::idle);
        // s2's request is the one addition; s3 and s4 hold no request and are not waiting.
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 3);
        // A waiting session without a request asks.
        kit.event("s5", "UserPromptSubmit");
        kit.session("s5")->state = SessionState::waiting;
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 4);
        // Archived projects' results do not count.
        Project archived = project;
        archived.archived = true;
        ProjectStore::shared().updateProject(archived);
        // The fresh result drops out with its project. What remains are the requests of s1 and s2
        // and the waiting s5.
        QCOMPARE(Inbox::count(*kit.store, ProjectStore::shared(), now), 3);
    }

    // A web project whose next step is the design step waits for a choice while drafts are wanted.
    void countHasProjectsWaitingForADesignChoice()
    {
        StoreKit kit;
        ProjectStore& store = ProjectStore::shared();
        const Project project = store.addProject("seite", TestEnv::home() + "/seite", "");
        const QList<PipelineTask> steps = store.createSteps(project);
        store.move(steps[0].id, Stage::done);
        // The design step is next, but no callback has said that drafts are wanted.
        QCOMPARE(Inbox::count(*kit.store, store), 0);
        QList<QString> asked;
        store.upcalls.draftsWanted = [&asked](const Project& wanted) {
            asked.append(wanted.name);
            return true;
        };
        QCOMPARE(Inbox::count(*kit.store, store), 1);
        // A single entry shows that one count asks once, and about this project.
        QCOMPARE(asked, QList<QString>{"seite"});
        // A design step that is already running has nothing left to choose, even though the
        // callback would still answer true.
        store.move(steps[1].id, Stage::running);
        QCOMPARE(Inbox::count(*kit.store, store), 0);
        // The callback refers to the local list `asked`, so it must not stay in the shared store
        // once this test has ended.
        store.upcalls.draftsWanted = nullptr;
    }

    // The text names the step that follows: structure is the first of four, so it announces step
    // 2. A single task and the last step have no successor and get a sentence of their own.
    void after_data()
    {
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single") << std::optional<BuildStep>() << "Danach liegt die Aufgabe unter „Fertig“.";
        QTest::newRow("structure") << std::optional(BuildStep::structure) << "Danach startet Stufe 2 von 4: Design-Richtung.";
        QTest::newRow("design") << std::optional(BuildStep::design) << "Danach startet Stufe 3 von 4: Seiten bauen.";
        QTest::newRow("pages") << std::optional(BuildStep::pages) << "Danach startet Stufe 4 von 4: Feinschliff.";
        QTest::newRow("polish") << std::optional(BuildStep::polish) << "Danach ist das Projekt fertig gebaut.";
    }
    void after()
    {
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(QString, expected);
        QCOMPARE(Inbox::after(inReview("x", 0, step)), expected);
    }

    void checking_data()
    {
        QTest::addColumn<QStringList>("texts"); // oldest first
        QTest::addColumn<int>("minutesOld");     // of the last comment
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << QStringList{} << 0 << false;
        // This row and the next put the time limit somewhere between 14 and 16 minutes.
        QTest::newRow("14 minutes") << QStringList{"Testbesucher läuft …"} << 14 << true;
        QTest::newRow("16 minutes") << QStringList{"Automatische Qualitätsprüfung läuft …"} << 16 << false;
        // Only the last comment is looked at. An earlier "läuft …" no longer matters once a result
        // follows it, even within the time limit.
        QTest::newRow("a later comment ends it") << QStringList{"Unabhängige Kritik läuft …", "Kritik: passt"} << 1 << false;
        QTest::newRow("three dots are not the ellipsis") << QStringList{"Testbesucher läuft ..."} << 1 << false;
    }
    void checking()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, minutesOld);
        QFETCH(bool, expected);
        PipelineTask task = inReview("x", 0);
        if (!texts.isEmpty()) {
            QList<TaskComment> comments;
            // All comments get the same time, so their order in the list alone decides which is
            // last. For 14 minutes that time is 840 seconds before kNow.
            for (const QString& text : texts)
                comments.append({kNow.addSecs(-minutesOld * 60), Stage::review, text});
            task.comments = comments;
        }
        QCOMPARE(Inbox::checking(task, kNow), expected);
    }

    // The places are tried in order: the headless run, the terminal, the dashboard. A lost
    // terminal leaves two entries, because the dashboard opens only after focusing has failed.
    void answerTakesTheFirstPlaceThatApplies_data()
    {
        QTest::addColumn<bool>("headless");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<bool>("focusWorks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("headless run, even with a terminal") << true << "pts/3" << true << QStringList{"run"};
        QTest::newRow("terminal found") << false << "pts/3" << true << QStringList{"focus pts/3"};
        QTest::newRow("terminal lost") << false << "pts/3" << false << QStringList{"focus pts/3", "dashboard s1"};
        QTest::newRow("no terminal") << false << "" << true << QStringList{"dashboard s1"};
    }
    void answerTakesTheFirstPlaceThatApplies()
    {
        QFETCH(bool, headless);
        QFETCH(QString, tty);
        QFETCH(bool, focusWorks);
        QFETCH(QStringList, expected);
        const Project project = ProjectStore::shared().addProject("shop", TestEnv::home() + "/shop", "");
        PipelineTask task = inReview("Startseite", 0);
        task.projectID = project.id;
        task.sessionID = QStringLiteral("s1");
        ProjectStore::shared().addTask(task);
        if (headless)
            recordRun(task, "s1");

        QStringList calls;
        // The upcalls are shared, and the callbacks set below refer to locals of this test, so the
        // previous ones are kept for putting back.
        InboxActions::Upcalls saved = InboxActions::upcalls();
        InboxActions::upcalls().showRun = [&](const BackgroundRuns::RunPtr& run) {
            calls.append(run && run->taskID == task.id ? "run" : "wrong run");
        };
        int unanswered = 0;
        // `shown` is a reference that may be gone when the timer fires, so the timer's callback
        // takes a copy. `unanswered` tells the test how many answers are still due.
        InboxActions::upcalls().focusTerminal = [&](const QString& device, const TerminalControl::Answer& shown) {
            calls.append("focus " + device);
            ++unanswered;
            // Answers later, on the main thread, as terminal control does.
            QTimer::singleShot(0, [&, shown] {
                shown(focusWorks);
                --unanswered;
            });
        };
        // Serves as the connection's context: when it goes out of scope the connection ends, and
        // later signals cannot reach the local `calls`.
        QObject listener;
        QObject::connect(&AppEvents::shared(), &AppEvents::openDashboard, &listener, [&](const QString& id) {
            // Joins the selected session and the signal's id. "dashboard s1" therefore requires
            // the selection to be set before the signal is sent, and s1 to arrive by one of the
            // two ways, not both.
            calls.append("dashboard " + DashboardSelection::shared().item()->sessionID() + id);
        });
        // Starts from the start page, so a session selected by an earlier row cannot pass for this
        // one's.
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);

        AgentSession session("s1", project.path, Agent::claude);
        session.state = SessionState::waiting;
        if (!tty.isEmpty())
            session.tty = tty;
        InboxActions::answer(session);
        // Runs the event loop until a pending focus answer has arrived, and with it a possible
        // fallback to the dashboard. Rows that never ask for a terminal pass at once.
        QTRY_COMPARE(unanswered, 0);
        // Put back before the comparison, because a failing QCOMPARE leaves the function
        // immediately.
        InboxActions::upcalls() = saved;
        QCOMPARE(calls, expected);
    }
};

NUBRIK_TEST(InboxTests);
#include "InboxTests.moc"
