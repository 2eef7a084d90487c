/*
 * Finds, creates and orders the tasks of a project's build steps, with the registry as the only
 * store. A task belongs to a step through its project id and `step` value, not its title.
 */
#include "projects/BuildStepTasks.h"

BuildStepTasks::BuildStepTasks(ProjectRegistry& registry)
    : registry(registry)
{
}

std::optional<PipelineTask> BuildStepTasks::stepTask(const Project& project, BuildStep step) const
{
    for (const auto& task : registry.tasks())
        if (task.projectID == project.id && task.step == step)
            return task;
    return std::nullopt;
}

QList<PipelineTask> BuildStepTasks::createSteps(const Project& project)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<PipelineTask> missing;
    for (const BuildStep step : allCases<BuildStep>()) {
        // A task in any stage counts, even a finished one, so repeated calls add no duplicates.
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
        missing.append(task);
    }
    registry.addTasks(missing);
    // Looks everything up again after adding, so the result mixes old and new tasks in step order.
    QList<PipelineTask> steps;
    for (const BuildStep step : allCases<BuildStep>())
        if (auto task = stepTask(project, step))
            steps.append(*task);
    return steps;
}

std::optional<PipelineTask> BuildStepTasks::nextStep(const Project& project) const
{
    Slots steps{};
    for (const auto& task : registry.tasks())
        if (task.projectID == project.id)
            noteStep(steps, task);
    const PipelineTask* next = nextStep(steps);
    // The slots hold pointers into the task list; the caller gets a copy that outlives changes to
    // it.
    return next ? std::optional(*next) : std::nullopt;
}

void BuildStepTasks::noteStep(Slots& steps, const PipelineTask& task)
{
    if (!task.step)
        return;
    // The enumeration is in step order.
    const PipelineTask*& slot = steps[std::size_t(*task.step)];
    if (!slot)
        slot = &task;
}

const PipelineTask* BuildStepTasks::nextStep(const Slots& steps)
{
    for (const PipelineTask* task : steps) {
        if (!task || task->stage == Stage::done)
            continue;
        if (task->stage == Stage::backlog || task->stage == Stage::ready)
            return task;
        // A step in another stage blocks the later ones: with design in review, a ready pages task
        // is not offered.
        return nullptr;
    }
    return nullptr;
}
