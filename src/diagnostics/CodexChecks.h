#pragma once

// The self test's Codex sections: how the live store turns Codex hook events into a session
// and answers its permission requests ("Codex-Hooks verarbeiten"), how Nubrik's entries are
// merged into and stripped from a user's "hooks.json" ("Codex-hooks.json"), and how Codex's
// rate-limit records are read ("Codex-Limits"). No file is written.
namespace CodexChecks {
void hookEvents();
void hooksFile();
void limits();
}
