#pragma once
#include "projects/PipelineTask.h"

#include <QWidget>

// The agent-switch hint under a waiting task. Stand-in that shows no hint yet: it takes no room.
class AgentHintView : public QWidget {
    Q_OBJECT
public:
    explicit AgentHintView(const PipelineTask& task, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    QSize sizeHint() const override { return {0, 0}; }

private:
    PipelineTask task;
};
