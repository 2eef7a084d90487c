/*
 * Decides whether to propose the other agent for a task and words the proposal. The overload for a
 * task gathers its texts, the known rate limits and the settings, then passes them to the overload
 * that works from its arguments alone. That one tries the keyword rules, the nearly full limit and
 * the second opinion in this order, and the first match wins.
 */
#include "AgentSuggest.h"

#include "agents/AgentResolver.h"
#include "core/Defaults.h"
#include "records/PipelineTask.h"

#include <QLocale>

namespace {

// Holds the ids that are switched off, so a newly added rule starts switched on.
const Defaults::Key kSuggestDisabledRules{"suggestDisabledRules", Defaults::Type::StringList, QStringList()};

// These ids also end up in the stored list of disabled rules; renaming one would switch its hint
// back on for users who had turned it off.
const QString kLimitId = QStringLiteral("limit");
const QString kSecondOpinionId = QStringLiteral("zweite-meinung");
constexpr double kNearlyFullPercent = 85;
constexpr int kSendBacksForSecondOpinion = 2;

// Expects `taskText` in lower case, as the keywords are. Matching is by substring, so "bild" is
// also found in "abbildung".
std::optional<AgentSuggest::Hint> keywordHint(const QString& taskText, Agent current, const QSet<QString>& disabled)
{
    for (const SuggestionRule& rule : AgentSuggest::rules()) {
        // A rule for the agent that already has the task is skipped, as there would be nothing to
        // switch to.
        if (disabled.contains(rule.id) || rule.agent == current)
            continue;
        for (const QString& keyword : rule.keywords)
            if (taskText.contains(keyword))
                return AgentSuggest::Hint{rule.id, rule.text, rule.agent};
    }
    return std::nullopt;
}

// The fuller window decides: 90 and 70 percent give a hint, 80 and 70 do not, and exactly 85 is
// enough. An agent without known limits gives none.
std::optional<AgentSuggest::Hint> limitHint(Agent current, const AgentSuggest::Limits& limits)
{
    const auto found = limits.find(current);
    if (found == limits.end())
        return std::nullopt;
    const std::optional<RateLimits::Window> fullest = found->second.tightest();
    if (!fullest || fullest->value < kNearlyFullPercent)
        return std::nullopt;
    const Agent proposed = other(current);
    QString text = shortName(current) + QStringLiteral(" ist fast am Limit");
    if (const auto& reset = fullest->reset)
        text += QStringLiteral(" (Reset ") + QLocale().toString(reset->toLocalTime().time(), QLocale::ShortFormat) + QLatin1Char(')');
    text += QStringLiteral(". Diesmal an ") + shortName(proposed) + QStringLiteral(" geben?");
    return AgentSuggest::Hint{kLimitId, text, proposed};
}

// Needs two send-backs. If a different agent worked last, the task has already changed hands and
// no hint is due; an unknown last agent does not stand in the way.
std::optional<AgentSuggest::Hint> secondOpinionHint(Agent current, std::optional<Agent> lastAgent, int feedbackCount)
{
    if (feedbackCount < kSendBacksForSecondOpinion || (lastAgent && *lastAgent != current))
        return std::nullopt;
    const Agent proposed = other(current);
    return AgentSuggest::Hint{kSecondOpinionId, QStringLiteral("Zweite Meinung? An ") + shortName(proposed) + QStringLiteral(" geben."),
                              proposed};
}

}

const Defaults::Key AgentSuggest::kEnabled{"suggestAgent", Defaults::Type::Bool, true};

const QList<SuggestionRule>& AgentSuggest::rules()
{
    static const QList<SuggestionRule> table{
        {QStringLiteral("bilder"),
         {QStringLiteral("bild"), QStringLiteral("foto"), QStringLiteral("grafik"), QStringLiteral("illustration"),
          QStringLiteral("mockup generieren"), QStringLiteral("mockup erstellen"), QStringLiteral("logo-variante"),
          QStringLiteral("icon erstellen"), QStringLiteral("bilder erzeugen")},
         Agent::codex,
         QStringLiteral("Tipp: Codex kann Bilder direkt erzeugen. Diesmal an Codex geben?")},
    };
    return table;
}

bool AgentSuggest::enabled()
{
    return Defaults::shared().boolValue(AgentSuggest::kEnabled);
}

QSet<QString> AgentSuggest::disabledRules()
{
    const QStringList ids = Defaults::shared().stringListValue(kSuggestDisabledRules);
    return QSet<QString>(ids.begin(), ids.end());
}

// Reads the whole set, changes one id and writes it back, so repeating a call changes nothing. The
// set has no order, hence the stored list has none to rely on.
void AgentSuggest::setRule(const QString& id, bool on)
{
    QSet<QString> ids = disabledRules();
    if (on)
        ids.remove(id);
    else
        ids.insert(id);
    Defaults::shared().set(kSuggestDisabledRules, QStringList(ids.begin(), ids.end()));
}

std::optional<AgentSuggest::Hint> AgentSuggest::hint(const QString& title, const QString& details, Agent current,
                                                     std::optional<Agent> lastAgent, int feedbackCount, const Limits& limits,
                                                     bool enabled, const QSet<QString>& disabled)
{
    if (!enabled)
        return std::nullopt;
    if (auto found = keywordHint((title + QLatin1Char(' ') + details).toLower(), current, disabled))
        return found;
    if (!disabled.contains(kLimitId))
        if (auto found = limitHint(current, limits))
            return found;
    if (!disabled.contains(kSecondOpinionId))
        return secondOpinionHint(current, lastAgent, feedbackCount);
    return std::nullopt;
}

std::optional<AgentSuggest::Hint> AgentSuggest::hint(const PipelineTask& task)
{
    // Without a wired source the map stays empty, which rules out the limit hint and leaves the
    // other two working.
    Limits limits;
    if (const auto& source = upcalls().limits)
        for (Agent agent : allCases<Agent>())
            if (auto known = source(agent))
                limits.emplace(agent, *known);
    return hint(task.title, task.details, AgentResolver::agent(task), task.agent, int(task.feedback.size()), limits, enabled(),
                disabledRules());
}

AgentSuggest::Upcalls& AgentSuggest::upcalls()
{
    // Built on first use, so start-up can fill it whatever the order in which other static objects
    // are initialised.
    static Upcalls wired;
    return wired;
}
