#pragma once
#include "records/Agent.h"
#include "runs/SuggestionRule.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The rules of the settings section "KI-Agenten": its pickers, one status row per agent with
// the button for the first missing step, and the switch-hint toggles. Main thread only.
namespace AgentSettingsModel {
inline const QString kTitle = QStringLiteral("KI-Agenten");
QString explanation();
inline const QString kHintsNote = QStringLiteral("Nur sachliche Hinweise unter dem Übergabe-Knopf, nie ein Fenster.");

// A picker's choice: what it shows and the value it stores.
struct Option {
    QString title;
    QString value;
};
QList<Option> defaultAgentOptions();
QList<Option> limitsOptions();
// The pickers' stored values ("claude" and "both" while unset) and their writers.
QString defaultAgent();
void setDefaultAgent(const QString& value);
QString limitsShow();
void setLimitsShow(const QString& value);
bool suggest();
void setSuggest(bool on);
// The position of `value` among `options`; -1 (nothing selected) for any other value.
int indexOf(const QList<Option>& options, const QString& value);

// "Braucht ein Claude-Abo (Pro oder Max)."
QString requirement(Agent agent);

struct Row {
    bool installed = false;
    bool loggedIn = false;
    bool connected = false; // Nubrik's hooks are in the agent's settings
    std::optional<QString> version;
    QString versionOutput; // the tool's whole answer, for the version's tooltip

    bool operator==(const Row&) const = default;
};
// The agent's row from the last tool check and the hook files as they are now.
Row row(Agent agent);

enum class Step { setup, login, connect, none };
Step nextStep(const Row& row);
// "Einrichten", "Anmelden", "Verbinden"; empty for none.
QString stepTitle(Step step);
// Opens the setup assistant: on the agent when it is missing, else on no agent.
void takeStep(Agent agent, Step step);

// A hint toggle: the rule id and its title (a keyword rule's title has a second line).
struct HintToggle {
    QString id;
    QString title;
    QString subtitle;
};
// "Stichwörter → Codex: bild, foto, grafik, illustration, mockup generieren …"
QString ruleTitle(const SuggestionRule& rule);
// The keyword rules in table order, then "limit" and "zweite-meinung".
QList<HintToggle> hintToggles();

// The ids switched off, as stored now (empty when missing or not a list of texts).
QSet<QString> disabledHints();
// Stores the toggle and gives the ids switched off afterwards.
QSet<QString> setHint(const QString& id, bool on);
}
