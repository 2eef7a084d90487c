#pragma once
#include "core/Defaults.h"
#include "core/RawValue.h"

// One of the two coding agents Nubrik drives; the raw value is also the executable name.
enum class Agent { claude, codex };

template <>
struct EnumTable<Agent> {
    static constexpr std::array cases{std::pair{Agent::claude, "claude"}, std::pair{Agent::codex, "codex"}};
};

// Both agents as (display name, raw value) pairs in their order, for a picker between them.
QList<std::pair<QString, QString>> agentChoices();

// The user's default agent as its raw value; written after the first tool check.
extern const Defaults::Key kDefaultAgent;

// The display name: "Claude Code" or "Codex".
QString label(Agent agent);
// The short name some sentences use: "Claude" or "Codex".
QString shortName(Agent agent);
// The agent that work is handed over to.
Agent other(Agent agent);
// The "defaultAgent" setting: codex only for exactly "codex", claude for anything else.
Agent standardAgent();
