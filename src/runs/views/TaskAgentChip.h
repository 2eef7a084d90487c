#pragma once
#include "agents/views/AgentCapsule.h"
#include "records/PipelineTask.h"

// The chip on a task card: the short name of the task's agent, filled when the task goes to
// another agent than its project's; a click flips the task between the two. setTask redraws
// it completely, so a board may paint many cards with one instance.
class TaskAgentChip : public AgentCapsule {
    Q_OBJECT
public:
    explicit TaskAgentChip(const PipelineTask& task, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    const PipelineTask& task() const { return shown; }

private:
    void refresh();

    PipelineTask shown;
};
