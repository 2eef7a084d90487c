/*
 * Keeps its own copy of the task and adds no painting itself.
 */
#include "AgentHintView.h"

AgentHintView::AgentHintView(const PipelineTask& task, QWidget* parent) : QWidget(parent), task(task)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AgentHintView::setTask(const PipelineTask& newTask)
{
    task = newTask;
}
