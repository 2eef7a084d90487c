#pragma once

// Section "Hintergrund-Läufe": the headless command lines of `claude` and `codex`, the trust
// levels' permissions, the parsing of both agents' event streams, the friendly error text,
// and three real runs of harmless shell commands through the shared run list (finish,
// failure, stop, reload). The runs live in the real runs folder; their files are removed and
// the list is reloaded at the end.
namespace BackgroundRunChecks {
void run();
}
