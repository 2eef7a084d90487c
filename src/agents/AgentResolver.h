#pragma once
#include "records/Agent.h"

#include <QUuid>
#include <functional>
#include <optional>

struct PipelineTask;
struct Project;

// Decides which agent handles a task: the task's own choice, else its project's, else the default.
namespace AgentResolver {

Agent agent(const PipelineTask& task);
// The main agent of the task's project ("Haupt-KI").
Agent projectAgent(const PipelineTask& task);

// Finds a project by id; wired by start-up to the project store. Unset: no project is found.
std::function<std::optional<Project>(const QUuid&)>& projectLookup();

}
