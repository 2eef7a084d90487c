#pragma once
#include "core/RawValue.h"

// Where a live agent session stands; coded as its raw text.
enum class SessionState { working, waiting, idle, ended };

template <>
struct EnumTable<SessionState> {
    static constexpr std::array cases{std::pair{SessionState::working, "working"},
                                      std::pair{SessionState::waiting, "waiting"},
                                      std::pair{SessionState::idle, "idle"},
                                      std::pair{SessionState::ended, "ended"}};
};
