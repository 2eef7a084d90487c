#pragma once
#include "core/RawValue.h"

// One of the two coding agents Nubrik drives; the raw value is also the executable name.
enum class Agent { claude, codex };

template <>
struct EnumTable<Agent> {
    static constexpr std::array cases{std::pair{Agent::claude, "claude"}, std::pair{Agent::codex, "codex"}};
};
