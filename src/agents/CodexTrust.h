#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Codex's trust in Nubrik's hooks, stored through `codex app-server`. Keeps no state; talking
// to Codex blocks, so keep it off the main thread.
namespace CodexTrust {
// What a trust run found: how many of Nubrik's hooks Codex lists and how many of them it
// trusts afterwards, with a German message when something failed or none was found.
struct TrustResult {
    qint64 ours = 0;
    qint64 trusted = 0;
    std::optional<QString> error;
    bool operator==(const TrustResult&) const = default;
};

// Asks `codex app-server` (at `codexPath`, else found on the search path) for its hooks and
// stores Codex's trust for Nubrik's: user hooks of Nubrik's events whose command is exactly
// `command` (default: Installer::codexHookCommand()). Each request waits up to
// `timeoutSeconds`. Never throws.
TrustResult trust(const std::optional<QString>& codexPath = std::nullopt, double timeoutSeconds = 25,
                  const std::optional<QString>& command = std::nullopt);
}
