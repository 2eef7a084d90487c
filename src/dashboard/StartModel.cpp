/*
 * Prepares what the home page shows from lists the caller passes in, keeping no state of its own.
 * Waiting results come from `Inbox::results`, so the page and the sidebar badges share one rule
 * for what waits. For a project's state line, its own tasks are filtered out first, then sorted
 * into build steps; if there are any, `stepState` words the line, otherwise `openState` does.
 */
#include "StartModel.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"

#include <QFileInfo>
#include <algorithm>

namespace {
QList<PipelineTask> tasksOf(const Project& project, const QList<PipelineTask>& tasks)
{
    QList<PipelineTask> out;
    for (const PipelineTask& task : tasks)
        if (task.projectID == project.id)
            out.append(task);
    return out;
}

// Expects at least one step, which `state` ensures: an empty list would count as all done. The
// order of the checks sets the priority, so a running step is named even while another waits in
// review. With 2 of 5 done and none running or in review, the text is "2 von 5 Stufen fertig".
QString stepState(const QList<const PipelineTask*>& steps)
{
    int done = 0;
    for (const PipelineTask* task : steps)
        done += task->stage == Stage::done;
    if (done == steps.size())
        return QStringLiteral("Alle Stufen fertig");
    for (const PipelineTask* task : steps)
        if (task->stage == Stage::running)
            return QStringLiteral("%1 läuft").arg(task->title);
    for (const PipelineTask* task : steps)
        if (task->stage == Stage::review)
            return QStringLiteral("%1 ist fertig, bitte abnehmen").arg(task->title);
    return QStringLiteral("%1 von %2 Stufen fertig").arg(done).arg(steps.size());
}

QString openState(const QList<PipelineTask>& tasks)
{
    // Every stage but done counts as open, including running and review.
    const auto open = std::count_if(tasks.begin(), tasks.end(), [](const PipelineTask& task) {
        return task.stage != Stage::done;
    });
    if (open == 0)
        return QStringLiteral("Nichts offen");
    if (open == 1)
        return QStringLiteral("1 offene Aufgabe");
    return QStringLiteral("%1 offene Aufgaben").arg(open);
}
}

StartModel::Preset StartModel::preset(Way way)
{
    switch (way) {
    case Way::website: return {ProjectKind::website, false};
    // An existing folder leaves the kind empty, as this way in does not settle it.
    case Way::existing: return {std::nullopt, true};
    case Way::software: return {ProjectKind::software, false};
    }
    return {};
}

QList<PipelineTask> StartModel::results(const QList<PipelineTask>& activeTasks, const QDateTime& now)
{
    return Inbox::results(activeTasks, now);
}

std::optional<QString> StartModel::showAllLabel(int results)
{
    if (results <= kResultRows)
        return std::nullopt;
    return QStringLiteral("Alle %1 zeigen").arg(results);
}

QList<BackgroundRuns::RunPtr> StartModel::running(const QList<BackgroundRuns::RunPtr>& runs)
{
    QList<BackgroundRuns::RunPtr> out;
    // The list may hold null pointers, so the pointer is tested before its state is read.
    for (const BackgroundRuns::RunPtr& run : runs)
        if (run && run->state == BackgroundRuns::State::running)
            out.append(run);
    return out;
}

QString StartModel::runSubtitle(const BackgroundRuns::Run& run)
{
    return QFileInfo(run.folder).fileName() + QStringLiteral(" · ") + shortName(run.agent);
}

QList<Project> StartModel::recent(const QList<Project>& activeProjects, const QList<PipelineTask>& tasks)
{
    QHash<QUuid, QDateTime> last;
    for (const PipelineTask& task : tasks) {
        // A project's first task inserts an invalid date here, which the validity test below
        // replaces before any comparison counts.
        QDateTime& latest = last[task.projectID];
        if (!latest.isValid() || task.updated > latest)
            latest = task.updated;
    }
    // A project created on 1 May with tasks updated on 3 and 9 May sorts under 9 May; without
    // tasks, or with older ones only, it sorts under 1 May. `value` returns an invalid date for an
    // unknown id without adding an entry.
    auto key = [&last](const Project& project) {
        const QDateTime activity = last.value(project.id);
        return activity.isValid() && activity > project.created ? activity : project.created;
    };
    QList<Project> out = activeProjects;
    // The strict comparison puts the newest first, and the stable sort leaves projects with equal
    // times in their incoming order.
    std::stable_sort(out.begin(), out.end(), [&key](const Project& a, const Project& b) { return key(a) > key(b); });
    return out;
}

QString StartModel::state(const Project& project, const QList<PipelineTask>& tasks)
{
    // The steps below are pointers to tasks, so this list must stay alive and unchanged until the
    // text is built.
    const QList<PipelineTask> own = tasksOf(project, tasks);
    ProjectStore::StepTasks found{};
    for (const PipelineTask& task : own)
        ProjectStore::noteStep(found, task);
    QList<const PipelineTask*> steps;
    for (const PipelineTask* task : found)
        if (task)
            steps.append(task);
    return steps.isEmpty() ? openState(own) : stepState(steps);
}

std::optional<PipelineTask> StartModel::stepToReview(const Project& project, const QList<PipelineTask>& tasks,
                                                     const QDateTime& now)
{
    // Inbox order decides which step is returned when several wait; waiting tasks that are not
    // build steps are passed over.
    for (const PipelineTask& task : Inbox::results(tasksOf(project, tasks), now))
        if (task.step)
            return task;
    return std::nullopt;
}
