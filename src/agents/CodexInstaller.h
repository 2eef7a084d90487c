#pragma once
#include "CodexLimits.h"
#include "CodexTrust.h"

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

// Codex's trust in Nubrik's entries (CodexTrust) and its limits (CodexLimits).
using CodexTrust::TrustResult;
using CodexTrust::trust;
using CodexLimits::limits;
using CodexLimits::parseLimits;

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

// The launch refresh for Codex, only when Nubrik's entries are in "hooks.json": re-copies the
// scripts, then re-trusts current entries in the background or rewrites outdated ones.
// Never fails.
void updateIfInstalled();
}
