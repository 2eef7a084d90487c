/*
 * Holds the decisions behind the agent controls: which agent is current, what a control says and
 * what a click changes. AgentResolver names the agent a task goes to now, and the other one is
 * what chip, menu and split button offer. Changes are made on a copy of the task or project and
 * take effect once ProjectStore stores that copy, so the object passed in keeps its old values.
 */
#include "AgentChoice.h"

#include "agents/AgentCheck.h"
#include "agents/AgentEnv.h"
#include "agents/AgentResolver.h"
#include "ui/Brand.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "projects/ProjectStore.h"

// The last lookup is an optional within an optional: the outer one is empty when there is no
// answer yet, the inner one when the program was not found. A known miss therefore returns false
// at once, and just a missing answer falls through to the tool check.
bool AgentChoice::installed(Agent agent)
{
    if (const auto known = AgentEnv::lastFound(rawValue(agent)))
        return known->has_value();
    return AgentCheck::shared().tool(agent).installed;
}

QColor AgentChoice::chosenFill(Agent agent)
{
    return agent == Agent::codex ? Brand::lime : Brand::muted;
}

void AgentChoice::openSetup(Agent agent)
{
    Q_EMIT AppEvents::shared().openSetupAssistant(rawValue(agent));
}

Agent AgentChoice::mainAgent(const Project& project)
{
    return project.agent.value_or(standardAgent());
}

bool AgentChoice::showsStandard(const Project& project)
{
    return !project.agent;
}

QString AgentChoice::segmentTooltip(Agent agent)
{
    return QStringLiteral("Alle Aufgaben dieses Projekts an %1").arg(label(agent));
}

void AgentChoice::chooseMain(const Project& project, Agent agent)
{
    Project copy = project;
    copy.agent = agent;
    ProjectStore::shared().updateProject(copy);
}

// An override equal to the project's agent counts as no difference: Codex pinned in a Codex
// project gives false.
bool AgentChoice::differs(const PipelineTask& task)
{
    return task.agentOverride && *task.agentOverride != AgentResolver::projectAgent(task);
}

QString AgentChoice::chipTooltip(const PipelineTask& task)
{
    const Agent agent = AgentResolver::agent(task);
    if (differs(task))
        return QStringLiteral("Diese Aufgabe geht an %1 (abweichend vom Projekt). Klick: zurück zur Haupt-KI.")
            .arg(label(agent));
    return QStringLiteral("Haupt-KI des Projekts: %1. Klick: nur diese Aufgabe an %2.")
        .arg(label(agent), label(other(agent)));
}

// With Claude as the project's agent and Codex as override, differs() is true and the override is
// cleared. Otherwise the task moves to the agent it does not have now.
PipelineTask AgentChoice::flipped(const PipelineTask& task)
{
    PipelineTask copy = task;
    if (differs(task)) {
        copy.agentOverride.reset();
        return copy;
    }
    const Agent next = other(AgentResolver::agent(task));
    // Clearing instead of storing an equal value leaves the task unpinned, so a later change of
    // the project's agent cannot turn it into a differing override.
    if (next == AgentResolver::projectAgent(task))
        copy.agentOverride.reset();
    else
        copy.agentOverride = next;
    return copy;
}

void AgentChoice::flip(const PipelineTask& task)
{
    ProjectStore::shared().update(flipped(task));
}

QString AgentChoice::primaryLabel(Agent agent, bool installed)
{
    return installed ? QStringLiteral("An %1 geben").arg(shortName(agent))
                     : QStringLiteral("%1 einrichten").arg(shortName(agent));
}

QString AgentChoice::menuTooltip(const PipelineTask& task)
{
    return QStringLiteral("Weitere Möglichkeiten: diesmal an %1 geben, Agent für diese Aufgabe festlegen")
        .arg(shortName(other(AgentResolver::agent(task))));
}

QList<AgentChoice::MenuEntry> AgentChoice::menuEntries(const PipelineTask& task, bool otherInstalled)
{
    using Action = MenuEntry::Action;
    const Agent second = other(AgentResolver::agent(task));
    QList<MenuEntry> entries;
    if (otherInstalled)
        entries.append({Action::startOther, QStringLiteral("Diesmal an %1 geben").arg(shortName(second))});
    else
        entries.append({Action::setupOther, QStringLiteral("%1 einrichten …").arg(label(second))});
    // Tests for any override, not for differs(), so a pin that equals the project's agent can be
    // removed here too.
    if (task.agentOverride)
        entries.append({Action::unpin, QStringLiteral("Für diese Aufgabe wieder die Haupt-KI")});
    else
        entries.append({Action::pinOther, QStringLiteral("Für diese Aufgabe immer %1").arg(shortName(second))});
    entries.append({Action::separator, QString()});
    entries.append({Action::openProject, QStringLiteral("Haupt-KI des Projekts ändern …")});
    return entries;
}

// Works out the second agent afresh, so `task` must be in the state the menu was built from; after
// a flip in between, the action would go to the other agent than the entry named.
void AgentChoice::perform(const PipelineTask& task, MenuEntry::Action action)
{
    using Action = MenuEntry::Action;
    const Agent second = other(AgentResolver::agent(task));
    PipelineTask copy = task;
    switch (action) {
    case Action::startOther: start(task, second); break;
    case Action::setupOther: openSetup(second); break;
    case Action::pinOther:
        copy.agentOverride = second;
        ProjectStore::shared().update(copy);
        break;
    case Action::unpin:
        copy.agentOverride.reset();
        ProjectStore::shared().update(copy);
        break;
    case Action::openProject: DashboardSelection::shared().setItem(SidebarItem::project(task.projectID)); break;
    // Nothing to do; listed so that the switch covers every action.
    case Action::separator: break;
    }
}

// The check is made again at the click, so a caller need not know whether the program is there.
void AgentChoice::start(const PipelineTask& task, Agent agent)
{
    if (!installed(agent)) {
        openSetup(agent);
        return;
    }
    ProjectStore::shared().runner().run(task, agent);
}

std::optional<AgentSuggest::Hint> AgentChoice::hint(const PipelineTask& task)
{
    // Asked before the task overload, which would otherwise collect rate limits and settings for
    // nothing.
    if (!AgentSuggest::enabled())
        return std::nullopt;
    return AgentSuggest::hint(task);
}

QString AgentChoice::hintButton(const AgentSuggest::Hint& hint)
{
    return QStringLiteral("Diesmal %1").arg(shortName(hint.agent));
}
