#pragma once
#include "agents/Agent.h"
#include "agents/SuggestionRule.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <functional>
#include <map>
#include <optional>

struct PipelineTask;

// Proposes, in one short German sentence, to give a task to the other agent this time:
// a keyword rule, a nearly used-up rate limit, or a second opinion after two send-backs.
namespace AgentSuggest {

struct Hint {
    QString id; // a rule's id, "limit" or "zweite-meinung"
    QString text;
    Agent agent = Agent::claude;

    bool operator==(const Hint&) const = default;
};

// The fullest rate-limit window an agent last reported.
struct LimitWindow {
    QString label;
    double usedPercent = 0;
    std::optional<QDateTime> resetsAt;
};
using Limits = std::map<Agent, LimitWindow>;

const QList<SuggestionRule>& rules();

// The "suggestAgent" setting: hints at all.
bool enabled();
QSet<QString> disabledRules();
void setRule(const QString& id, bool on);

// Depends only on its inputs.
std::optional<Hint> hint(const QString& title, const QString& details, Agent current, std::optional<Agent> lastAgent,
                         int feedbackCount, const Limits& limits, bool enabled, const QSet<QString>& disabled);
std::optional<Hint> hint(const PipelineTask& task);

// The fullest window of an agent's rate limits; wired by start-up to the live-session
// store. Unset: no limits are known.
std::function<std::optional<LimitWindow>(Agent)>& limitsSource();

}
