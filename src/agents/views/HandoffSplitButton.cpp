/*
 * Wraps a single primary button whose caption names the agent that AgentResolver picks for the
 * task. The widget keeps its own copy of the task, so caption and click both follow whatever
 * setTask stored last.
 */
#include "HandoffSplitButton.h"
#include "agents/AgentResolver.h"
#include "app/views/BrandPrimaryButton.h"
#include "projects/ProjectStore.h"

#include <QHBoxLayout>

namespace {
QString startLabel(const PipelineTask& task)
{
    return QStringLiteral("An %1 geben").arg(shortName(AgentResolver::agent(task)));
}
}

HandoffSplitButton::HandoffSplitButton(const PipelineTask& task, bool withShortcuts, QWidget* parent)
    : QWidget(parent), task(task), button(new BrandPrimaryButton(startLabel(task)))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setCompact(true);
    button->setObjectName(QStringLiteral("startButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button);
    // Reads the member at click time, not the constructor's parameter, so a click after setTask
    // runs the new task.
    connect(button, &QPushButton::clicked, this, [this] { ProjectStore::shared().run(this->task); });
    setWithShortcuts(withShortcuts);
}

void HandoffSplitButton::setTask(const PipelineTask& newTask)
{
    task = newTask;
    button->setText(startLabel(task));
    // A new agent name can change the button's width, and the fixed size policy follows the size
    // hint.
    updateGeometry();
}

void HandoffSplitButton::setWithShortcuts(bool on)
{
    button->setShortcut(on ? QKeySequence(Qt::CTRL | Qt::Key_Return) : QKeySequence());
}
