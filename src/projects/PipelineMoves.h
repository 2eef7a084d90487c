#pragma once
#include "projects/BuildStepTasks.h"
#include "projects/ProjectRegistry.h"
#include "projects/StoreUpcalls.h"
#include "projects/TaskRunner.h"

#include <QUuid>
#include <optional>

// Moving tasks through the pipeline's stages, commenting on them, and accepting handed-in work,
// which starts the next build step (or first asks for design drafts).
class PipelineMoves {
public:
    PipelineMoves(ProjectRegistry& registry, BuildStepTasks& steps, TaskRunner& runner, const StoreUpcalls& upcalls);

    void move(const QUuid& taskId, Stage stage);
    void comment(const QUuid& taskId, const QString& text);
    // Accepts a task in review; the next build step when one was started.
    std::optional<PipelineTask> accept(const QUuid& taskId);

private:
    ProjectRegistry& registry;
    BuildStepTasks& steps;
    TaskRunner& runner;
    const StoreUpcalls& upcalls;
};
