#pragma once
#include "projects/PipelineMoves.h"
#include "projects/ProjectRegistry.h"
#include "projects/StoreUpcalls.h"
#include "projects/TaskRunner.h"

// Sending a task back to its agent with feedback: into its live terminal by the clipboard,
// else by resuming its session in the background or in a new terminal window, else afresh.
class Rework {
public:
    Rework(ProjectRegistry& registry, TaskRunner& runner, PipelineMoves& moves, const StoreUpcalls& upcalls);

    void sendBack(const PipelineTask& task, const QString& feedback);

private:
    ProjectRegistry& registry;
    TaskRunner& runner;
    PipelineMoves& moves;
    const StoreUpcalls& upcalls;
};
