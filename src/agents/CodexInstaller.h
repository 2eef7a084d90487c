#pragma once
#include "records/RateLimits.h"

#include <QJsonObject>
#include <QString>
#include <array>
#include <optional>

// Connects Codex to Nubrik: keeps Nubrik's entries in Codex's "hooks.json" next to the user's
// own, has Codex trust exactly those entries through `codex app-server`, and reads Codex's
// rate limits from its session logs. Every operation may run on any thread and keeps no
// state; the ones that talk to Codex or read logs block, so keep them off the main thread.
namespace CodexInstaller {
struct HookEvent {
    const char* name;
    int timeout;  // seconds Codex waits for the hook script
};
// The hook events Nubrik listens to, in the order they are written.
extern const std::array<HookEvent, 11> events;

// What a trust run found: how many of Nubrik's hooks Codex lists and how many of them it
// trusts afterwards, with a German message when something failed or none was found.
struct TrustResult {
    qint64 ours = 0;
    qint64 trusted = 0;
    std::optional<QString> error;
    bool operator==(const TrustResult&) const = default;
};

// $CODEX_HOME when set and not empty, else ~/.codex.
QString home();
QString hooksPath();
QString backupPath();
QString sessionsPath();

// The hook file's object; empty only when the file is missing. A file that exists but cannot
// be read or is no JSON object throws NubrikError ("<path> ist kein gültiges JSON – nichts
// geändert."), so nothing ever overwrites it.
QJsonObject read();
// Some event holds an entry of Nubrik. False on any failure.
bool isInstalled();
// Every event of `events` holds an entry whose command is exactly Installer::codexHookCommand().
bool isCurrent();

// The file object without Nubrik's entries (with Installer::replaceV1(), also those of
// version 1); the user's groups, entries and other keys stay.
QJsonObject stripped(const QJsonObject& file);
// The file object with Nubrik's earlier entries replaced by one group per event at the end.
QJsonObject merged(const QJsonObject& file, const QString& command);

// Writes Nubrik's entries running `command` (one-time backup first), then has Codex trust
// them. File errors throw NubrikError; trust failures come back in the result.
TrustResult installHooks(const QString& command);
// Removes Nubrik's entries, and the file when nothing else is left. Throws NubrikError.
void uninstall();

// Asks `codex app-server` (at `codexPath`, else found on the search path) for its hooks and
// stores Codex's trust for Nubrik's: user hooks of Nubrik's events whose command is exactly
// `command` (default: Installer::codexHookCommand()). Each request waits up to
// `timeoutSeconds`. Never throws.
TrustResult trust(const std::optional<QString>& codexPath = std::nullopt, double timeoutSeconds = 25,
                  const std::optional<QString>& command = std::nullopt);

// The launch refresh for Codex, only when Nubrik's entries are in "hooks.json": re-copies the
// scripts, then re-trusts current entries in the background or rewrites outdated ones.
// Never fails.
void updateIfInstalled();

// Codex's latest limits from the tail of a session log: `transcript` when it is a regular
// file inside the sessions folder, else the newest log modified in the last eight days.
std::optional<RateLimits> limits(const std::optional<QString>& transcript = std::nullopt);
// A "rate_limits" object of a session log as limits; nothing without a usable window.
std::optional<RateLimits> parseLimits(const QJsonObject& rateLimits);
}
