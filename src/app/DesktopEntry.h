#pragma once
#include <QString>

// The launcher entry "nubrik.desktop" with its quick actions ("Was wartet?", "Idee festhalten",
// "Posteingang", "Funnel bauen"), pointing at the running executable.
namespace DesktopEntry {
// Where the desktop looks for the user's entries: $XDG_DATA_HOME/applications/nubrik.desktop.
QString userFile();
// An Exec value naming `executable` alone, quoted and escaped as desktop entries require.
QString execValue(const QString& executable);
// The entry from resources/nubrik.desktop with its commands naming `executable`.
QByteArray content(const QString& executable);
// Writes the entry for this executable when it differs from the one there (atomically); only
// in the `nubrik` executable. False when it had to write and could not.
bool installForLauncher();
}
