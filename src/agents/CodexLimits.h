#pragma once
#include "records/RateLimits.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// Codex's rate limits as its session logs report them. Keeps no state; reading logs blocks, so
// keep it off the main thread.
namespace CodexLimits {
// Codex's latest limits from the tail of a session log: `transcript` when it is a regular
// file inside the sessions folder, else the newest log modified in the last eight days.
std::optional<RateLimits> limits(const std::optional<QString>& transcript = std::nullopt);
// A "rate_limits" object of a session log as limits; nothing without a usable window.
std::optional<RateLimits> parseLimits(const QJsonObject& rateLimits);
}
