/*
 * Checks the rules of the app's shell on made-up projects, tasks and status texts: sidebar choice,
 * task store, voice status, links, tray image, autopilot, saver mode and inbox. Most groups pass
 * values to a function and compare what comes back. The store group instead works on the shared
 * ProjectStore: it switches saving off, swaps in one project with one task, runs steps that build
 * on each other, and puts the earlier content back.
 */
#include "FunnelShellChecks.h"
#include "SelfTest.h"
#include "agents/AgentRun.h"
#include "status/DeepLink.h"
#include "status/StatusController.h"
#include "widget/VoiceBridge.h"
#include "status/WaitingIntent.h"
#include "dashboard/SideProjects.h"
#include "ui/SidebarItem.h"
#include "notch/Inbox.h"
#include "projects/Autopilot.h"
#include "projects/ProjectStore.h"

namespace {
constexpr int kTrayPixels = 22;
const QString kSession = QStringLiteral("s-1");

Project project(const QString& name, const QString& path)
{
    Project project;
    project.name = name;
    project.path = path;
    return project;
}

PipelineTask task(const QUuid& projectID, const QString& title, Stage stage)
{
    PipelineTask task;
    task.projectID = projectID;
    task.title = title;
    task.stage = stage;
    return task;
}

bool contains(const QList<Project>& projects, const QUuid& id)
{
    return std::any_of(projects.cbegin(), projects.cend(), [&](const Project& p) { return p.id == id; });
}

void checkSidebar()
{
    QList<Project> projects;
    for (int index = 0; index < 10; ++index)
        projects.append(project(QStringLiteral("P%1").arg(index), QStringLiteral("/p%1").arg(index)));
    PipelineTask running = task(projects[0].id, QStringLiteral("x"), Stage::running);
    // The earliest possible look of age: dated to year 1, the task cannot bring its project into
    // the list by being recent, only by running.
    running.updated = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    // P0 has the running task and P1 is the opened one. Both must be among at most 7 of the 10
    // projects; with the last argument true, all 10 come back.
    const QList<Project> few = SideProjects::visible(projects, {running}, SidebarItem::project(projects[1].id), false);
    SelfTest::check(few.size() <= 7 && contains(few, projects[0].id) && contains(few, projects[1].id)
                        && SideProjects::visible(projects, {running}, std::nullopt, true).size() == 10,
                    QStringLiteral("Seitenleiste: wenige Projekte, laufende und geöffnete immer dabei"));
}

std::optional<PipelineTask> firstTask()
{
    const QList<PipelineTask>& tasks = ProjectStore::shared().tasks();
    // Gives a copy, so a task taken before a store call keeps its old state for comparison.
    return tasks.isEmpty() ? std::nullopt : std::optional(tasks.first());
}

bool firstTaskIn(Stage stage)
{
    const std::optional<PipelineTask> first = firstTask();
    return first && first->stage == stage;
}

bool lastCommentIs(const std::optional<PipelineTask>& task, const QString& text)
{
    // The comment list is itself optional, and last() must not be called on an empty one, hence
    // the order of the tests.
    return task && task->comments && !task->comments->isEmpty() && task->comments->last().text == text;
}

bool hasComment(const std::optional<PipelineTask>& task, const QString& text)
{
    return task && task->comments && std::any_of(task->comments->cbegin(), task->comments->cend(),
                                                 [&](const TaskComment& comment) { return comment.text == text; });
}

// The store's first task is running in session "s-1"; each step builds on the one before.
void checkStoreRules(const Project& logic, const PipelineTask& running)
{
    ProjectStore& store = ProjectStore::shared();
    // Starting must be refused because the task is already running, and the refusal must leave the
    // session id on the stored task as it was.
    const bool refused = !store.runner().run(running);
    const std::optional<PipelineTask> first = firstTask();
    SelfTest::check(refused && first && first->sessionID == kSession,
                    QStringLiteral("laufende Aufgabe startet nicht doppelt, Sitzung bleibt verknüpft"));
    // Both halves matter: the call must report false, and the task must still be running
    // afterwards.
    SelfTest::check(!store.accept(running.id) && firstTaskIn(Stage::running), QStringLiteral("Abnehmen wirkt nur auf fertige Ergebnisse"));

    // Interrupted runs as the run records of the last quit give them: an older one and the current one.
    store.runner().recoverInterrupted({{running.id, QStringLiteral("alt")}});
    // The record names session "alt" while the task carries "s-1". It belongs to an earlier run,
    // so the task must not be moved.
    SelfTest::check(firstTaskIn(Stage::running), QStringLiteral("älterer Lauf setzt neue Sitzung nicht zurück"));
    store.runner().recoverInterrupted({{running.id, kSession}});
    // Now the session matches, and the task goes from running back to ready. The step before
    // relied on it still running, so the two cannot change places.
    SelfTest::check(firstTaskIn(Stage::ready), QStringLiteral("abgebrochener Lauf: Aufgabe wieder „Bereit“ statt ewig „In Arbeit“"));

    // Taken before the comment is added, to show that "Urteil" is new and was not there already.
    const std::optional<PipelineTask> before = firstTask();
    store.comment(running.id, QStringLiteral("Urteil"));
    // This task has a fresh id the store does not hold. Reworking it must not touch the first
    // task, whose last comment has to stay "Urteil" and not become "x".
    store.rework(task(QUuid::createUuid(), QStringLiteral("fremd"), Stage::backlog), QStringLiteral("x"));
    SelfTest::check(!hasComment(before, QStringLiteral("Urteil")) && lastCommentIs(firstTask(), QStringLiteral("Urteil")),
                    QStringLiteral("Kommentare bleiben bei Nacharbeit erhalten"));

    store.setArchived(logic, true);
    // Archiving hides the project and its task from the active lists, while the full list still
    // holds the one project.
    SelfTest::check(store.activeProjects().isEmpty() && store.activeTasks().isEmpty() && store.projects().size() == 1,
                    QStringLiteral("Archiv: Projekt verschwindet aus Leiste und Posteingang, bleibt aber erhalten"));
}

void checkStore(const QString& root)
{
    // Goes before restore, so the made-up content is not saved over the real one. It is not
    // switched on again here.
    ProjectStore::persist = false;
    ProjectStore& store = ProjectStore::shared();
    // Remembers projects and tasks so they can be put back at the end. A step added between here
    // and that restore must not return early, or the test data stays in the shared store.
    const ProjectStore::Snapshot remembered{store.projects(), store.tasks()};
    const Project logic = project(QStringLiteral("L"), root + QStringLiteral("/logik"));
    PipelineTask running = task(logic.id, QStringLiteral("x"), Stage::running);
    running.sessionID = kSession;
    // Exactly one project and one task, which is why the rules below can look at the store's first
    // task.
    store.restore({{logic}, {running}});
    checkStoreRules(logic, running);
    store.restore(remembered);
}

QByteArray voiceStatus(const QString& state)
{
    // Only the state varies; the name "W" and the version are fixed, so a parsed status can be
    // compared as a whole.
    return QStringLiteral(R"({"app_version":"3.4.0","capture":{"state":"%1","pending_jobs":0},"permissions":{"ready":true},"model":{"name":"W"}})")
        .arg(state)
        .toUtf8();
}

void checkVoice()
{
    const std::optional<VoiceBridge::Status> idle = VoiceBridge::parse(voiceStatus(QStringLiteral("idle")));
    const std::optional<VoiceBridge::Status> recording = VoiceBridge::parse(voiceStatus(QStringLiteral("recording")));
    const VoiceBridge::Status expected{{VoiceState::Kind::idle, {}}, QStringLiteral("W"), QStringLiteral("3.4.0")};
    // The idle status is compared in full, the recording one by its kind, and text that is not
    // JSON must give no status.
    SelfTest::check(idle == expected && recording && recording->state.kind == VoiceState::Kind::recording
                        && !VoiceBridge::parse(QByteArrayLiteral("x")),
                    QStringLiteral("NB VOICE: Zustand wird erkannt"));
}

void checkWaitingSummary()
{
    // Either verb form passes, so the check does not depend on how many things are waiting at the
    // moment.
    SelfTest::check(WaitingIntent::summary().contains(QLatin1String("wartet")) || WaitingIntent::summary().contains(QLatin1String("warten")),
                    QStringLiteral("Kurzbefehl „Was wartet?“ antwortet"));
}

void checkLinks()
{
    // One link that must open the inbox and two that must not open anything: a known name under a
    // foreign scheme, and a project link whose last part is no id.
    SelfTest::check(DeepLink::item(QStringLiteral("nubrik2://inbox")) == SidebarItem(SidebarItem::Kind::inbox)
                        && !DeepLink::item(QStringLiteral("https://inbox")) && !DeepLink::item(QStringLiteral("nubrik2://project/quatsch")),
                    QStringLiteral("Links öffnen nur bekannte Ansichten"));
}

// The tray's image is a square of the size the tray asks for, so the state shows in what it
// draws, not in its width.
void checkTrayImage()
{
    // Three and one with a recording voice, against zeros and a missing voice, at the same pixel
    // size.
    const QImage busy = StatusController::image(3, 1, {VoiceState::Kind::recording, {}}, kTrayPixels);
    const QImage quiet = StatusController::image(0, 0, {VoiceState::Kind::missing, {}}, kTrayPixels);
    SelfTest::check(busy.width() == quiet.width() && busy != quiet, QStringLiteral("Menüleistensymbol wächst mit dem Zustand"));
}

Project autopilotProject()
{
    // The leading :: is needed because the new variable hides the function of the same name.
    Project project = ::project(QStringLiteral("A"), QStringLiteral("/a"));
    project.autopilot = true;
    return project;
}

bool mayAccept(const Project& project, std::optional<BuildStep> step, bool errors)
{
    // Each case is a task in review, so only the step and the errors decide between the answers.
    PipelineTask review = task(project.id, QStringLiteral("t"), Stage::review);
    review.step = step;
    return Autopilot::mayAccept(review, project, errors, std::nullopt);
}
}

void FunnelShellChecks::pipeline(const QString& root)
{
    checkSidebar();
    checkStore(root);
    checkVoice();
    checkWaitingSummary();
    checkLinks();
    checkTrayImage();
}

void FunnelShellChecks::autopilot()
{
    const Project project = autopilotProject();
    // Structure and pages may be accepted when there are no errors; an error stops even structure.
    // Design, polish and a task without a step stay refused although they have no errors.
    SelfTest::check(mayAccept(project, BuildStep::structure, false) && !mayAccept(project, BuildStep::structure, true)
                        && mayAccept(project, BuildStep::pages, false) && !mayAccept(project, BuildStep::design, false)
                        && !mayAccept(project, BuildStep::polish, false) && !mayAccept(project, std::nullopt, false),
                    QStringLiteral("Autopilot: nur Texte und Seiten, nie Design oder Endabnahme"));
}

void FunnelShellChecks::saver()
{
    Project project = ::project(QStringLiteral("L"), QStringLiteral("/l"));
    project.kind = ProjectKind::funnel;
    project.saver = true;
    // The second and third case each change one thing from the first, the step or the agent, and
    // then no model may be named.
    SelfTest::check(AgentRun::model(Agent::claude, project, BuildStep::pages, false) == QStringLiteral("sonnet")
                        && !AgentRun::model(Agent::claude, project, BuildStep::design, false)
                        && !AgentRun::model(Agent::codex, project, BuildStep::pages, false),
                    QStringLiteral("Sparmodus nur für Routine und Claude"));
}

void FunnelShellChecks::inbox()
{
    // One moment serves for the ages and for both calls below, so no task slips over a limit while
    // the check runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QUuid projectID = QUuid::createUuid();
    auto at = [&](Stage stage, std::optional<BuildStep> step, qint64 secondsAgo) {
        PipelineTask made = task(projectID, QStringLiteral("t"), stage);
        made.step = step;
        made.updated = now.addSecs(-secondsAgo);
        return made;
    };
    // 8640 seconds are 2.4 hours and 777600 are 9 days. Expected in the results are the fresh
    // review without a step and the 9-day-old pages review, which comes first because it has a
    // step. The 9-day-old review without one belongs to the old list, and the done and running
    // tasks to neither.
    const QList<PipelineTask> tasks{at(Stage::review, std::nullopt, 8640), at(Stage::review, std::nullopt, 777600),
                                    at(Stage::review, BuildStep::pages, 777600), at(Stage::done, std::nullopt, 0),
                                    at(Stage::running, std::nullopt, 0)};
    const QList<PipelineTask> results = Inbox::results(tasks, now);
    SelfTest::check(results.size() == 2 && results.first().step == BuildStep::pages && Inbox::old(tasks, now).size() == 1,
                    QStringLiteral("Posteingang: Stufen zuerst, liegen gebliebene getrennt"));
}
