#pragma once
#include <QStringList>
#include <optional>

// `nubrik --snapshot <Ordner>`: renders the app's screens with fixed demo data into PNG files
// in the folder, without showing a window, so every screen can be looked at and compared
// between versions. "SNAPSHOT_FUNNELHACK" (a finished scan's folder) adds the scan screens,
// "SNAPSHOT_FRAMEWORK" installs the agent-rules framework and adds its screens. Prints the
// catalogue's template count (and the framework's state) and nothing else on standard output.
namespace Snapshot {
// Nothing when the flag or its folder is missing; else the exit status after the last screen:
// 1 when a screen could not be drawn or written (named on standard error), else 0.
std::optional<int> runIfRequested(const QStringList& arguments);
}
