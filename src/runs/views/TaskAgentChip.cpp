/*
 * Shows which agent a task goes to and lets a click flip it. The click only hands the task to
 * AgentChoice; the chip redraws when ProjectStore reports a change, from the stored task with the
 * same id.
 */
#include "TaskAgentChip.h"

#include "runs/AgentChoice.h"
#include "agents/AgentResolver.h"
#include "ui/Brand.h"
#include "core/Text.h"
#include "projects/ProjectStore.h"

TaskAgentChip::TaskAgentChip(const PipelineTask& task, QWidget* parent)
    : AgentCapsule(Brand::mono(10, QFont::DemiBold), parent)
    , shown(task)
{
    connect(this, &QAbstractButton::clicked, this, [this] { AgentChoice::flip(shown); });
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, [this] {
        // A task the store no longer has keeps its last copy here, and the chip is still redrawn.
        if (const auto stored = ProjectStore::shared().task(shown.id))
            shown = *stored;
        refresh();
    });
    refresh();
}

void TaskAgentChip::setTask(const PipelineTask& task)
{
    shown = task;
    refresh();
}

void TaskAgentChip::refresh()
{
    const Agent agent = AgentResolver::agent(shown);
    const bool differs = AgentChoice::differs(shown);
    // A board redraws many cards through one chip: what did not change costs no event.
    if (const QString name = shortName(agent); name != text()) {
        // The names differ in width, so the layout has to ask for the size again.
        setText(name);
        updateGeometry();
    }
    setChosen(differs, AgentChoice::chosenFill(agent));
    setClearLook(Brand::subtle, true);
    if (const QString tip = Text::verbatim(AgentChoice::chipTooltip(shown)); tip != toolTip())
        setToolTip(tip);
}
