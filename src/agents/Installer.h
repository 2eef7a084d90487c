#pragma once
#include <QJsonObject>
#include <QString>
#include <array>
#include <optional>

// Connects Claude Code to Nubrik: puts the agent scripts into ~/.nubrik2, links the
// `nubrik2` command, and keeps Nubrik's hook and status-line entries in
// ~/.claude/settings.json without touching the user's own entries.
// The home folder and the hook token live in AppHome.
namespace Installer {
struct HookEvent {
    const char* name;
    int timeout;  // seconds Claude Code waits for the hook script
};
// The hook events Nubrik listens to, in the order they are written.
extern const std::array<HookEvent, 12> events;

QString hookPath();
QString statusPath();
QString commandPath();      // ~/.nubrik2/nubrik, the script behind `nubrik2`
QString commandLinkPath();  // ~/.local/bin/nubrik2
QString settingsPath();
QString backupPath();

// While on, entries of version 1 (inside ~/.nubrik) are removed along with the current ones.
void setReplaceV1(bool on);
bool replaceV1();

// Copies the three scripts into ~/.nubrik2 (0755, each replaced atomically), makes sure the
// token exists and links ~/.local/bin/nubrik2 unless something else than a link is there.
// Throws NubrikError.
void installScripts();
// installScripts(), then Nubrik's entries into Claude Code's settings (one-time backup
// first). Throws NubrikError; a settings file that exists but cannot be read or parsed is
// left untouched.
void install();
// Removes Nubrik's entries from Claude Code's settings; scripts, token, link and backup stay.
// Throws NubrikError, never writing over a file it cannot read or parse.
void uninstall();

// At least one hook entry of Nubrik is in Claude Code's settings.
bool isInstalled();
// Every event of `events` holds an entry of Nubrik.
bool isCurrent();
// While Claude Code's settings keep a status line of the user's own, Nubrik's is not entered
// and its reports never come: the German sentence that says so. Nothing when the status line
// is Nubrik's or missing, or the file cannot be read or parsed.
std::optional<QString> ownStatusLineNote();

// The launch refresh: re-copies the scripts and repairs incomplete entries of the agents
// that are connected. Blocks on file work; start-up runs it off the main thread. Never fails.
void updateIfInstalled();

QJsonObject stripped(const QJsonObject& settings);
bool matches(const QJsonValue& value, bool v1);
// Writes the settings object pretty-printed, slashes plain, in the file's own key order and
// number text where it holds them (new keys sorted after them). Throws NubrikError.
void write(const QJsonObject& settings);

// The hook script as one shell word, as the agents' settings name it.
QString hookCommand();
// What Codex runs: the hook script as one shell word followed by " --agent codex".
QString codexHookCommand();
}
