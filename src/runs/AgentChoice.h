#pragma once
#include "records/Agent.h"
#include "runs/AgentSuggest.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

struct PipelineTask;
struct Project;

// The rules of the small controls that pick an agent: a project's main agent ("Haupt-KI"),
// a task's chip, the hand-over split button and the switch hint under it. Their widgets only
// show these texts and call these actions. Main thread only.
namespace AgentChoice {

// Whether the agent's program is there, as last looked up (never a disk walk while drawing):
// AgentEnv's last answer, else the tool check's.
bool installed(Agent agent);
// The fill of an agent shown as the chosen one: lime for Codex, muted for Claude.
QColor chosenFill(Agent agent);
// Opens the setup assistant on `agent` as the missing one.
void openSetup(Agent agent);

// Main agent switch.
Agent mainAgent(const Project& project);
// "(Standard)" shows while the project has no agent of its own.
bool showsStandard(const Project& project);
QString segmentTooltip(Agent agent);
// Stores `agent` as the project's own, even when it is already the current one.
void chooseMain(const Project& project, Agent agent);

// Task chip.
// The task carries an override that differs from its project's main agent.
bool differs(const PipelineTask& task);
QString chipTooltip(const PipelineTask& task);
// The task after one click: back to the main agent, or the other agent for this task alone;
// never an override equal to the main agent.
PipelineTask flipped(const PipelineTask& task);
void flip(const PipelineTask& task);

// Split button.
// "An Codex geben", or "Codex einrichten" when it is not installed.
QString primaryLabel(Agent agent, bool installed);
QString menuTooltip(const PipelineTask& task);

struct MenuEntry {
    enum class Action { startOther, setupOther, pinOther, unpin, separator, openProject };
    Action action;
    QString text;

    bool operator==(const MenuEntry&) const = default;
};
QList<MenuEntry> menuEntries(const PipelineTask& task, bool otherInstalled);
void perform(const PipelineTask& task, MenuEntry::Action action);

// Starts the task on `agent` without touching its override; a missing agent opens the setup
// assistant instead and the task stays where it is.
void start(const PipelineTask& task, Agent agent);

// Switch hint: nothing while hints are off or none applies.
std::optional<AgentSuggest::Hint> hint(const PipelineTask& task);
// "Diesmal Codex"
QString hintButton(const AgentSuggest::Hint& hint);
}
