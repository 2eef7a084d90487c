#pragma once
#include "agents/CodexInstaller.h"

#include <QString>
#include <functional>
#include <optional>

// The rules of the settings page's connection sections: setting Nubrik's hooks up in Claude
// Code and Codex or removing them, the result lines, and the review tool's status.
namespace ConnectionSettings {
// "Eingerichtet" / "Nicht eingerichtet"
QString stateText(bool installed);
// "Neu einrichten" when installed, else "Einrichten".
QString setUpTitle(bool installed);

// The caption of the Claude Code section; it names the backup of ~/.claude/settings.json only
// once that backup exists. Looks at the disk.
QString claudeCaption();
// The caption of the Codex section; it promises the backup of ~/.codex/hooks.json only while
// there is a file to back up or the backup exists. Looks at the disk.
QString codexCaption();

// Claude Code, on the main thread (local file edits): "Erledigt." (with the note when the user's own
// status line is kept) or "Fehler: <description>".
// Removal never writes over a settings file it cannot read or parse.
QString setUpClaude();
QString removeClaude();

// A Codex job: the trust result of a setup, nothing for a removal; may throw NubrikError.
using CodexJob = std::function<std::optional<CodexInstaller::TrustResult>()>;
// How a Codex job ended: its result, or the description of what it threw.
struct CodexOutcome {
    std::optional<CodexInstaller::TrustResult> result;
    std::optional<QString> error;
};
CodexJob codexSetUp();
CodexJob codexRemoval();
// Runs the job and catches what it throws. Blocks; for the job's own thread.
CodexOutcome runCodexJob(const CodexJob& job);
// "Erledigt: 3 Hooks eingerichtet und vertrauenswürdig.", "Entfernt.", "Eingetragen, aber: …"
// or "Fehler: …".
QString codexRun(const CodexOutcome& outcome);

// "Gefunden" when `path` is an executable file, else "Nicht gefunden".
QString karvexStatus(const QString& path);
}
