#pragma once
#include "projects/PipelineTask.h"

#include <QWidget>

// The agent chip on a task card: the short name of the agent that handles the task, drawn
// like AgentTag. Stand-in until the chip that flips the task's agent lands.
class TaskAgentChip : public QWidget {
    Q_OBJECT
public:
    explicit TaskAgentChip(const PipelineTask& task, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PipelineTask task;
};
