#include "AgentResolver.h"

#include "records/PipelineTask.h"
#include "records/Project.h"

namespace {

std::optional<Agent> agentOfProject(const QUuid& projectID)
{
    const auto& lookup = AgentResolver::projectLookup();
    if (!lookup)
        return std::nullopt;
    const std::optional<Project> project = lookup(projectID);
    return project ? project->agent : std::nullopt;
}

}

std::function<std::optional<Project>(const QUuid&)>& AgentResolver::projectLookup()
{
    static std::function<std::optional<Project>(const QUuid&)> lookup;
    return lookup;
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
