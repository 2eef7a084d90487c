#include "Inbox.h"
#include "funnel/assist/Lessons.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHash>
#include <algorithm>

namespace {
bool isOld(const PipelineTask& task, const QDateTime& now)
{
    return !task.step && task.updated.msecsTo(now) >= Inbox::kAgeLimitSeconds * 1000;
}

// Web projects whose next build step is the design step and that should be offered drafts
// first. The tasks are grouped by project once, since this runs at every tick.
int designChoices(const ProjectStore& projects, const QList<PipelineTask>& tasks)
{
    const auto& wanted = projects.links.draftsWanted;
    if (!wanted)
        return 0;
    QHash<QUuid, ProjectStore::StepTasks> steps;
    for (const PipelineTask& task : tasks)
        if (task.step)
            ProjectStore::noteStep(steps[task.projectID], task);
    int waiting = 0;
    for (const Project& project : projects.activeProjects()) {
        const PipelineTask* next = ProjectStore::nextStep(steps.value(project.id));
        if (next && next->step == BuildStep::design && wanted(project))
            ++waiting;
    }
    return waiting;
}
}

QList<PipelineTask> Inbox::results(const QList<PipelineTask>& tasks, const QDateTime& now)
{
    QList<PipelineTask> waiting;
    for (const PipelineTask& task : tasks)
        if (task.stage == Stage::review && !isOld(task, now))
            waiting.append(task);
    std::stable_sort(waiting.begin(), waiting.end(), [](const PipelineTask& a, const PipelineTask& b) {
        if (a.step.has_value() != b.step.has_value())
            return a.step.has_value();
        return a.updated > b.updated;
    });
    return waiting;
}

QList<PipelineTask> Inbox::old(const QList<PipelineTask>& tasks, const QDateTime& now)
{
    QList<PipelineTask> aged;
    for (const PipelineTask& task : tasks)
        if (task.stage == Stage::review && isOld(task, now))
            aged.append(task);
    std::stable_sort(aged.begin(), aged.end(),
                     [](const PipelineTask& a, const PipelineTask& b) { return a.updated > b.updated; });
    return aged;
}

int Inbox::count(const Store& store, const ProjectStore& projects, const QDateTime& now)
{
    const QList<PipelineTask> tasks = projects.activeTasks();
    // The store's waiting count is the approvals plus the waiting sessions without one.
    return store.waitingCount() + int(results(tasks, now).size()) + int(Lessons::shared().proposals().size())
           + designChoices(projects, tasks);
}

QString Inbox::after(const PipelineTask& task)
{
    if (!task.step)
        return QStringLiteral("Danach liegt die Aufgabe unter „Fertig“.");
    const auto next = BuildSteps::next(*task.step);
    if (!next)
        return QStringLiteral("Danach ist das Projekt fertig gebaut.");
    return QStringLiteral("Danach startet Stufe %1 von 4: %2.").arg(BuildSteps::position(*next)).arg(BuildSteps::title(*next));
}

bool Inbox::checking(const PipelineTask& task, const QDateTime& now)
{
    if (!task.comments || task.comments->isEmpty())
        return false;
    const TaskComment& last = task.comments->last();
    return last.date.msecsTo(now) < kCheckingSeconds * 1000 && last.text.endsWith(QStringLiteral("läuft …"));
}
