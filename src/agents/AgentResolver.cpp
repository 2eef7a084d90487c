/*
 * Picks a task's agent by falling through three levels, each empty optional handing on to the
 * next. Projects are reached through one shared upcall table.
 */
#include "AgentResolver.h"

#include "records/PipelineTask.h"
#include "records/Project.h"

namespace {

std::optional<Agent> agentOfProject(const QUuid& projectID)
{
    const auto& lookup = AgentResolver::upcalls().project;
    if (!lookup)
        return std::nullopt;
    const std::optional<Project> project = lookup(projectID);
    // An unknown project and one without its own agent both give nothing, so projectAgent falls
    // back to the default.
    return project ? project->agent : std::nullopt;
}

}

AgentResolver::Upcalls& AgentResolver::upcalls()
{
    static Upcalls table;
    return table;
}

Agent AgentResolver::agent(const PipelineTask& task)
{
    if (task.agentOverride)
        return *task.agentOverride;
    return projectAgent(task);
}

Agent AgentResolver::projectAgent(const PipelineTask& task)
{
    return agentOfProject(task.projectID).value_or(standardAgent());
}
