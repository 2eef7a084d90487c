#pragma once
#include "agents/CodexInstaller.h"

#include <QString>

// The Codex hooks test mode: writes Nubrik's hook entries running a given command into the
// Codex home that "CODEX_HOME" names, has Codex trust them, asks a second time and prints
// both results. It never touches ~/.codex: without a Codex home of its own it stops before
// reading or writing anything. Main thread; the Codex work runs on the pool for waiting work.
namespace CodexHooksTest {
inline constexpr double kTrustLimit = 25;

// "hooks.json: <path> eigene Hooks: <n> vertrauenswürdig: <n> Fehler: <text or –>"
QString firstLine(const QString& hooksPath, const CodexInstaller::TrustResult& result);
// "zweiter Durchlauf: eigene <n> vertrauenswürdig <n> <error, else OK or ?>"
QString secondLine(const CodexInstaller::TrustResult& result);
// No error, at least one own hook and every own hook trusted.
bool passed(const CodexInstaller::TrustResult& result);
// A Codex home was given: "CODEX_HOME" is set to a folder. An empty value would mean ~/.codex
// to Codex and to the installer, so it counts as missing.
bool hasOwnHome();

// Runs the mode and ends the process: 0 when both passes passed, 1 when not or the hook file
// could not be written, 2 without a Codex home of its own.
[[noreturn]] void run(const QString& command);
}
