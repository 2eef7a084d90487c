/*
 * Adds a test project to the shared ProjectStore and takes its four build steps through their
 * stages, then saves briefings into a scratch folder. The checks build on each other: the first
 * step goes to review and then to done, which makes the second one due, and that second step is
 * then used for the prompt and the aborted run. Saving is switched off before the store is touched
 * and on again after the old content is back.
 */
#include "BuildStepChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "projects/AgentContext.h"
#include "projects/Briefing.h"
#include "records/BuildStep.h"
#include "projects/ProjectStore.h"

#include <QFile>

namespace {
// The session ID that ties the task to the session reported as stopped in abortGoesBackToReady().
const QString kAborted = QStringLiteral("abbruch-1");
const QString kForeignBriefing = QStringLiteral("# Vom Funnel-Builder");

// The first answer contains line breaks and a line that looks like a Markdown heading, so
// re-reading the file must not mistake it for a new section. The five entries are the five answers
// that Briefing::missing() asks for in a funnel.
Briefing::Answers answers()
{
    return {{QStringLiteral("angebot"), QStringLiteral("5 Tage Yoga\n## Ablauf\nmorgens und abends")},
            {QStringLiteral("zielgruppe"), QStringLiteral("Frauen 35–55")},
            {QStringLiteral("ergebnis"), QStringLiteral("Ruhe")},
            {QStringLiteral("handlung"), QStringLiteral("Anmelden")},
            {QStringLiteral("kontakt"), QStringLiteral("a@b.de")}};
}

Project stepProject(const QString& folder)
{
    Project project;
    project.name = QStringLiteral("Stufentest");
    project.path = folder;
    project.goal = QStringLiteral("Leadpage für Yoga am See");
    project.kind = ProjectKind::funnel;
    return project;
}

QList<QUuid> ids(const QList<PipelineTask>& tasks)
{
    QList<QUuid> out;
    for (const PipelineTask& task : tasks)
        out.append(task.id);
    return out;
}

// Comparing the IDs of both calls shows more than comparing counts: the second call must return
// the same tasks in the same order, not four new ones.
bool fourStepsOnce(const QList<PipelineTask>& first, const QList<PipelineTask>& second)
{
    QList<std::optional<BuildStep>> steps;
    for (const PipelineTask& task : first)
        steps.append(task.step);
    return first.size() == 4 && ids(first) == ids(second)
           && steps == QList<std::optional<BuildStep>>{BuildStep::structure, BuildStep::design, BuildStep::pages, BuildStep::polish};
}

// Having no next step counts as a failure here; the blocked case is checked directly in run().
bool nextIs(const Project& project, BuildStep step)
{
    const std::optional<PipelineTask> next = ProjectStore::shared().nextStep(project);
    return next && next->step == step;
}

// Plays through a lost connection: the task is set running, gets a session ID, and the runner is
// told that this session stopped with a network error. The stage is then read from the store
// again, because the local task is a copy from before the stop.
bool abortGoesBackToReady(const QUuid& taskID)
{
    ProjectStore& store = ProjectStore::shared();
    store.move(taskID, Stage::running);
    // Read after the move, so that update() below writes back a task that is already running; a
    // copy taken earlier would put the old stage back.
    std::optional<PipelineTask> task = store.task(taskID);
    if (!task)
        return false;
    task->sessionID = kAborted;
    store.update(*task);
    store.runner().sessionStopped(kAborted, QStringLiteral("API Error: Can't reach the API server"));
    const std::optional<PipelineTask> after = store.task(taskID);
    return after && after->stage == Stage::ready;
}

void saveBriefing(const Project& project)
{
    try {
        Briefing::save(project, answers());
    } catch (const NubrikError&) {
        // shows as the failed checks below
    }
}

// A missing or unreadable file gives an empty text, so the comparisons fail without an exception.
QString readText(const QString& path)
{
    return QString::fromUtf8(AtomicFile::read(path).value_or(QByteArray()));
}
}

void BuildStepChecks::run()
{
    ScratchFolder folder(QStringLiteral("nb2-stufen-"), ScratchFolder::Name::shortUuid);
    ProjectStore& store = ProjectStore::shared();
    // Must come before the first restore(), or the test project could be written into the user's
    // saved projects.
    ProjectStore::persist = false;
    const ProjectStore::Snapshot kept{store.projects(), store.tasks()};
    const Project project = stepProject(folder.path());
    // The existing projects and tasks stay in the store and the test project is appended, so the
    // steps are made and chosen among other projects' data.
    store.restore({kept.projects + QList<Project>{project}, kept.tasks});

    const QList<PipelineTask> steps = store.createSteps(project);
    SelfTest::check(fourStepsOnce(steps, store.createSteps(project)), QStringLiteral("vier Stufen, zweites Anlegen verdoppelt nichts"));
    SelfTest::check(nextIs(project, BuildStep::structure), QStringLiteral("erste Stufe ist Struktur und Texte"));
    // value() gives a default task when the list is too short, so failed creation shows up as
    // failed checks and not as an access past the end.
    const QUuid first = steps.value(0).id;
    const QUuid second = steps.value(1).id;
    store.move(first, Stage::review);
    SelfTest::check(!store.nextStep(project), QStringLiteral("Stufe in Prüfung blockiert die nächste"));
    store.move(first, Stage::done);
    SelfTest::check(nextIs(project, BuildStep::design), QStringLiteral("nach der Abnahme ist Design dran"));

    const QString prompt = AgentContext::taskPrompt(store.task(second).value_or(PipelineTask{}), project, store.tasks());
    SelfTest::check(prompt.contains(QLatin1String("Stufe 2 von 4")) && prompt.contains(QLatin1String("Lies BRIEFING.md"))
                        && prompt.contains(QLatin1String("Warte nicht auf Antworten")),
                    QStringLiteral("Auftrag nennt Stufe, Briefing und wartet nicht"));
    SelfTest::check(!BuildSteps::hasSite(BuildStep::structure) && BuildSteps::hasSite(BuildStep::pages)
                        && !BuildSteps::next(BuildStep::polish),
                    QStringLiteral("Seitenprüfung erst ab Stufe 3"));
    SelfTest::check(abortGoesBackToReady(second),
                    QStringLiteral("Abbruch (kein Netz) landet nicht in der Prüfung, sondern wieder auf Bereit"));

    // Tests both ends: the full set leaves nothing missing, and an empty set reports all five
    // required questions.
    SelfTest::check(Briefing::missing(ProjectKind::funnel, answers()).isEmpty() && Briefing::missing(ProjectKind::funnel, {}).size() == 5,
                    QStringLiteral("Pflichtfragen werden erkannt"));
    const QString briefing = folder.file(QStringLiteral("BRIEFING.md"));
    saveBriefing(project);
    const QString written = readText(briefing);
    SelfTest::check(Briefing::parse(written) == answers() && written.contains(QLatin1String("nichts dazu erfinden")),
                    QStringLiteral("BRIEFING.md lässt sich verlustfrei wieder einlesen"));
    // Fetched from the store again because the local project is a copy made before the briefing
    // was saved; its audience is still empty.
    const std::optional<Project> stored = store.project(project.id);
    SelfTest::check(stored && stored->audience == QStringLiteral("Frauen 35–55"), QStringLiteral("Briefing füllt den Steckbrief"));

    // Replaces the file with text that isn't an interview briefing. The next save has to leave it
    // untouched and put its answers into BRIEFING-INTERVIEW.md.
    AtomicFile::write(briefing, kForeignBriefing.toUtf8());
    saveBriefing(project);
    SelfTest::check(readText(briefing) == kForeignBriefing && QFile::exists(folder.file(QStringLiteral("BRIEFING-INTERVIEW.md"))),
                    QStringLiteral("fremde BRIEFING.md wird nie überschrieben"));

    // Restored while saving is still off, so no state that contains the test project can be
    // written.
    store.restore(kept);
    ProjectStore::persist = true;
}
