#pragma once
#include "records/Agent.h"
#include "runs/SuggestionRule.h"
#include "core/Defaults.h"
#include "records/RateLimits.h"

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

using Limits = std::map<Agent, RateLimits>;

const QList<SuggestionRule>& rules();

// The "suggestAgent" setting: hints at all.
extern const Defaults::Key kEnabled;
bool enabled();
QSet<QString> disabledRules();
void setRule(const QString& id, bool on);

// Depends only on its inputs.
std::optional<Hint> hint(const QString& title, const QString& details, Agent current, std::optional<Agent> lastAgent,
                         int feedbackCount, const Limits& limits, bool enabled, const QSet<QString>& disabled);
std::optional<Hint> hint(const PipelineTask& task);

// The calls start-up fills with the live-session store.
struct Upcalls {
    // The rate limits an agent last reported. Empty: no limits are known.
    std::function<std::optional<RateLimits>(Agent)> limits;
};
Upcalls& upcalls();

}
