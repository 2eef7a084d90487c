/*
 * Edits tasks by fetching a copy from the registry, changing it and writing it back. `accept`
 * builds on this: it closes the reviewed task, hands its open flaws to the next build step, and
 * then either asks for drafts or runs that step.
 */
#include "projects/PipelineMoves.h"
#include "projects/Critic.h"
#include "ui/DashboardSelection.h"

#include <algorithm>

namespace {
bool hasComment(const PipelineTask& task, const QString& text)
{
    const auto& comments = task.comments.value_or(QList<TaskComment>{});
    return std::any_of(comments.begin(), comments.end(), [&](const TaskComment& c) { return c.text == text; });
}
}

PipelineMoves::PipelineMoves(ProjectRegistry& registry, BuildStepTasks& steps, TaskRunner& runner,
                             const StoreUpcalls& upcalls)
    : registry(registry)
    , steps(steps)
    , runner(runner)
    , upcalls(upcalls)
{
}

void PipelineMoves::move(const QUuid& taskId, Stage stage)
{
    auto found = registry.task(taskId);
    if (!found)
        return;
    // This changes a copy; only `update` stores it, stamps the time and saves.
    found->stage = stage;
    registry.update(*found);
}

void PipelineMoves::comment(const QUuid& taskId, const QString& text)
{
    auto found = registry.task(taskId);
    if (!found)
        return;
    found->addComment(text);
    registry.update(*found);
}

// An empty result does not mean the task was refused: it may be done with no further step started.
std::optional<PipelineTask> PipelineMoves::accept(const QUuid& taskId)
{
    const auto accepted = registry.task(taskId);
    if (!accepted || accepted->stage != Stage::review)
        return std::nullopt;
    move(taskId, Stage::done);
    if (!accepted->step)
        return std::nullopt;
    const auto project = registry.project(accepted->projectID);
    if (!project)
        return std::nullopt;
    auto next = steps.nextStep(*project);
    if (!next)
        return std::nullopt;
    // The flaws are added only once. `comment` changes the stored task, so `next` is fetched again
    // to carry the new comment into the run.
    if (const auto flaws = Critic::openFlaws(*accepted); flaws && !hasComment(*next, *flaws)) {
        comment(next->id, *flaws);
        next = registry.task(next->id);
    }
    if (next->step == BuildStep::design && upcalls.draftsWanted && upcalls.draftsWanted(*project)) {
        DashboardSelection::shared().setDraftsFor(project->id);
        if (upcalls.generateDrafts)
            upcalls.generateDrafts(*project);
        return std::nullopt;
    }
    if (!runner.run(*next))
        return std::nullopt;
    return registry.task(next->id);
}
