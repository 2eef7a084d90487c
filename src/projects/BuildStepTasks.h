#pragma once
#include "projects/ProjectRegistry.h"
#include "records/BuildStep.h"

#include <array>
#include <optional>

// The tasks that carry the build steps of a web project: one per step, made together, done in
// step order.
class BuildStepTasks {
public:
    // The first task of each build step of one project, in step order; null where none exists.
    using Slots = std::array<const PipelineTask*, 4>;

    explicit BuildStepTasks(ProjectRegistry& registry);

    std::optional<PipelineTask> stepTask(const Project& project, BuildStep step) const;
    // Adds the step tasks the project lacks (ready to start); all its step tasks in step order.
    QList<PipelineTask> createSteps(const Project& project);
    std::optional<PipelineTask> nextStep(const Project& project) const;
    // Notes a step task in its slot unless an earlier one holds it; other tasks are ignored.
    static void noteStep(Slots& steps, const PipelineTask& task);
    // The first step task still waiting to start; none while a step runs or is in review.
    static const PipelineTask* nextStep(const Slots& steps);

private:
    ProjectRegistry& registry;
};
