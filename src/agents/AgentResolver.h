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

struct Upcalls {
    // The project of that id; the project store fills it when it is made. Empty: no project
    // is found, and a task goes by its own choice or the default agent.
    std::function<std::optional<Project>(const QUuid&)> project;
};
Upcalls& upcalls();

}
