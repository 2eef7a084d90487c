#include "Inbox.h"
#include "projects/Lessons.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHash>
#include <QSet>
#include <vector>
#include <algorithm>

namespace {
bool isOld(const PipelineTask& task, const QDateTime& now)
{
    return !task.step && task.updated.msecsTo(now) >= Inbox::kAgeLimitSeconds * 1000;
}

bool waitsAsResult(const PipelineTask& task, const QDateTime& now)
{
    return task.stage == Stage::review && !isOld(task, now);
}

// The chosen tasks, sorted by pointer so the large records move only once, into the result.
template <typename Before>
QList<PipelineTask> sortedCopies(std::vector<const PipelineTask*>& chosen, Before before)
{
    std::stable_sort(chosen.begin(), chosen.end(), [&](const PipelineTask* a, const PipelineTask* b) { return before(*a, *b); });
    QList<PipelineTask> out;
    out.reserve(qsizetype(chosen.size()));
    for (const PipelineTask* task : chosen)
        out.append(*task);
    return out;
}

// Results and design choices of the active tasks in one pass over the store's list: this runs
// at every tick and on every redraw of the sidebar, the notch and the inbox.
int tasksWaiting(const ProjectStore& projects, const QDateTime& now)
{
    QSet<QUuid> archived;
    for (const Project& project : projects.projects())
        if (project.isArchived())
            archived.insert(project.id);
    const auto& wanted = projects.upcalls.draftsWanted;
    QHash<QUuid, ProjectStore::StepTasks> steps;
    int waiting = 0;
    for (const PipelineTask& task : projects.tasks()) {
        if (archived.contains(task.projectID))
            continue;
        if (waitsAsResult(task, now))
            ++waiting;
        if (wanted && task.step)
            ProjectStore::noteStep(steps[task.projectID], task);
    }
    if (!wanted)
        return waiting;
    // Web projects whose next build step is the design step, offered drafts first.
    for (const Project& project : projects.projects()) {
        if (project.isArchived())
            continue;
        const PipelineTask* next = ProjectStore::nextStep(steps.value(project.id));
        if (next && next->step == BuildStep::design && wanted(project))
            ++waiting;
    }
    return waiting;
}
}

QList<PipelineTask> Inbox::results(const QList<PipelineTask>& tasks, const QDateTime& now)
{
    std::vector<const PipelineTask*> chosen;
    for (const PipelineTask& task : tasks)
        if (waitsAsResult(task, now))
            chosen.push_back(&task);
    return sortedCopies(chosen, [](const PipelineTask& a, const PipelineTask& b) {
        if (a.step.has_value() != b.step.has_value())
            return a.step.has_value();
        return a.updated > b.updated;
    });
}

QList<PipelineTask> Inbox::old(const QList<PipelineTask>& tasks, const QDateTime& now)
{
    std::vector<const PipelineTask*> chosen;
    for (const PipelineTask& task : tasks)
        if (task.stage == Stage::review && isOld(task, now))
            chosen.push_back(&task);
    return sortedCopies(chosen, [](const PipelineTask& a, const PipelineTask& b) { return a.updated > b.updated; });
}

int Inbox::count(const Store& store, const ProjectStore& projects, const QDateTime& now)
{
    // The store's waiting count is the approvals plus the waiting sessions without one.
    return store.waitingCount() + tasksWaiting(projects, now) + int(Lessons::shared().proposals().size());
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
