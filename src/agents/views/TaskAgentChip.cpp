/*
 * Draws the badge through AgentTag's static functions and resolves the agent from its stored task
 * on each size query and paint; just the tooltip is a stored result that setTask must renew.
 */
#include "TaskAgentChip.h"
#include "agents/AgentResolver.h"
#include "dashboard/views/AgentTag.h"

#include <QPainter>
#include <cmath>

TaskAgentChip::TaskAgentChip(const PipelineTask& task, QWidget* parent) : QWidget(parent), task(task)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(label(AgentResolver::agent(task)));
}

void TaskAgentChip::setTask(const PipelineTask& newTask)
{
    task = newTask;
    setToolTip(label(AgentResolver::agent(task)));
    // The layout needs the new size hint, and a repaint is requested separately because the size
    // may stay the same.
    updateGeometry();
    update();
}

QSize TaskAgentChip::sizeHint() const
{
    const QSizeF shape = AgentTag::size(AgentResolver::agent(task), false);
    // Rounded up so the badge isn't clipped: a width of 40.2 gives 41.
    return {int(std::ceil(shape.width())), int(std::ceil(shape.height()))};
}

void TaskAgentChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AgentTag::paint(painter, 0, height() / 2.0, AgentResolver::agent(task), false);
}
