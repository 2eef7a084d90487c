/*
 * Supplies the agent settings with their texts, choices and state, keeping no state of its own:
 * values are read from the stores and checkers on each call, and setters write straight back. An
 * agent's row leads to its next step, the step to a button title, and taking the step emits an
 * application event that asks for the setup assistant. The hint toggles combine the rule table
 * with two fixed entries, and their ids are what the on/off switch stores.
 */
#include "AgentSettingsModel.h"

#include "agents/AgentCheck.h"
#include "runs/AgentSuggest.h"
#include "core/AppEvents.h"
#include "notch/NotchContent.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"

namespace {
constexpr int kKeywordsShown = 5;
}

QString AgentSettingsModel::explanation()
{
    return QStringLiteral("Jedes Projekt hat eine Haupt-KI (im Projektkopf umschaltbar), jede Aufgabe kann abweichen "
                          "(Chip auf der Karte). Strg+Enter gibt an den gültigen Agenten, Strg+Alt+Enter diesmal an "
                          "den anderen.");
}

QList<AgentSettingsModel::Option> AgentSettingsModel::defaultAgentOptions()
{
    return {{QStringLiteral("Claude Code"), QStringLiteral("claude")}, {QStringLiteral("Codex"), QStringLiteral("codex")}};
}

QList<AgentSettingsModel::Option> AgentSettingsModel::limitsOptions()
{
    return {{QStringLiteral("Beide Agenten"), QStringLiteral("both")}, {QStringLiteral("Nur Haupt-KI"), QStringLiteral("main")}};
}

QString AgentSettingsModel::defaultAgent()
{
    const auto stored = Defaults::shared().stored(kDefaultAgent);
    // While nothing is stored, the picker shows Claude without writing that choice, so the setting
    // stays unset until the user picks.
    return stored ? stored->toString() : rawValue(Agent::claude);
}

void AgentSettingsModel::setDefaultAgent(const QString& value)
{
    Defaults::shared().set(kDefaultAgent, value);
}

QString AgentSettingsModel::limitsShow()
{
    return Defaults::shared().stringValue(NotchContent::kLimitsShow);
}

void AgentSettingsModel::setLimitsShow(const QString& value)
{
    Defaults::shared().set(NotchContent::kLimitsShow, value);
}

bool AgentSettingsModel::suggest()
{
    return AgentSuggest::enabled();
}

void AgentSettingsModel::setSuggest(bool on)
{
    Defaults::shared().set(AgentSuggest::kEnabled, on);
}

int AgentSettingsModel::indexOf(const QList<Option>& options, const QString& value)
{
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].value == value)
            return int(i);
    return -1;
}

QString AgentSettingsModel::requirement(Agent agent)
{
    return agent == Agent::claude ? QStringLiteral("Braucht ein Claude-Abo (Pro oder Max).")
                                  : QStringLiteral("Braucht ein ChatGPT-Abo (Plus, Pro oder Business).");
}

AgentSettingsModel::Row AgentSettingsModel::row(Agent agent)
{
    // The row mixes two sources: installation, login and version come from the shared tool check,
    // while the hooks are looked up anew on each call.
    const AgentCheck::Tool tool = AgentCheck::shared().tool(agent);
    const bool connected = agent == Agent::claude ? Installer::isInstalled() : CodexInstaller::isInstalled();
    return {tool.installed, tool.loggedIn, connected, tool.version, tool.versionOutput};
}

// The order matters, as each step builds on the one before: a tool that is installed but logged
// out gives login, even when its hooks are already connected.
AgentSettingsModel::Step AgentSettingsModel::nextStep(const Row& row)
{
    if (!row.installed)
        return Step::setup;
    if (!row.loggedIn)
        return Step::login;
    if (!row.connected)
        return Step::connect;
    return Step::none;
}

QString AgentSettingsModel::stepTitle(Step step)
{
    switch (step) {
    case Step::setup: return QStringLiteral("Einrichten");
    case Step::login: return QStringLiteral("Anmelden");
    case Step::connect: return QStringLiteral("Verbinden");
    case Step::none: break;
    }
    return {};
}

void AgentSettingsModel::takeStep(Agent agent, Step step)
{
    if (step == Step::none)
        return;
    // Only setup names the agent; login and connect both send an empty string.
    Q_EMIT AppEvents::shared().openSetupAssistant(step == Step::setup ? rawValue(agent) : QString());
}

QString AgentSettingsModel::ruleTitle(const SuggestionRule& rule)
{
    // Both texts go into one arg call, so a percent sign in a keyword is not taken for a
    // placeholder. With seven keywords the first five show; with three, all of them do, still
    // followed by the ellipsis.
    return QStringLiteral("Stichwörter → %1: %2 …").arg(shortName(rule.agent), rule.keywords.mid(0, kKeywordsShown).join(QStringLiteral(", ")));
}

QList<AgentSettingsModel::HintToggle> AgentSettingsModel::hintToggles()
{
    QList<HintToggle> toggles;
    for (const SuggestionRule& rule : AgentSuggest::rules())
        toggles.append({rule.id, ruleTitle(rule), rule.text});
    toggles.append({QStringLiteral("limit"), QStringLiteral("Haupt-KI fast am Limit (ab 85 %)"), QString()});
    toggles.append({QStringLiteral("zweite-meinung"), QStringLiteral("Zweimal zurückgegeben: zweite Meinung"), QString()});
    return toggles;
}

QSet<QString> AgentSettingsModel::disabledHints()
{
    return AgentSuggest::disabledRules();
}

QSet<QString> AgentSettingsModel::setHint(const QString& id, bool on)
{
    AgentSuggest::setRule(id, on);
    // Read back from the store rather than worked out from the arguments, so the caller gets what
    // is really in force.
    return disabledHints();
}
