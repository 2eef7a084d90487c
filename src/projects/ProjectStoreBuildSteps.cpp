/*
 * Creates the build-step tasks a project lacks and picks the one to start next, finding each task
 * by its project and step.
 */
#include "ProjectStore.h"

// When several tasks carry the same step, the first in list order counts.
std::optional<PipelineTask> ProjectStore::stepTask(const Project& project, BuildStep step) const
{
    for (const auto& task : taskList)
        if (task.projectID == project.id && task.step == step)
            return task;
    return std::nullopt;
}

QList<PipelineTask> ProjectStore::createSteps(const Project& project)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const BuildStep step : allCases<BuildStep>()) {
        // Steps that exist are kept, so calling this again adds only the missing ones.
        if (stepTask(project, step))
            continue;
        PipelineTask task;
        task.projectID = project.id;
        task.title = BuildSteps::taskTitle(step);
        task.details = BuildSteps::instructions(step);
        task.stage = Stage::ready;
        task.step = step;
        task.updated = now;
        // Distinct creation times keep the steps in order wherever tasks are sorted by creation.
        task.created = now.addMSecs(10 * BuildSteps::position(step));
        taskList.append(task);
    }
    changedAndSaved();
    QList<PipelineTask> steps;
    // Collects old and new tasks alike, in step order.
    for (const BuildStep step : allCases<BuildStep>())
        if (auto task = stepTask(project, step))
            steps.append(*task);
    return steps;
}

std::optional<PipelineTask> ProjectStore::nextStep(const Project& project) const
{
    for (const BuildStep step : allCases<BuildStep>()) {
        const auto task = stepTask(project, step);
        if (!task || task->stage == Stage::done)
            continue;
        if (task->stage == Stage::backlog || task->stage == Stage::ready)
            return task;
        // A step running or in review holds back all later ones: done, review, ready gives none.
        return std::nullopt;
    }
    return std::nullopt;
}
