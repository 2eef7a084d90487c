#pragma once
#include "platform/SchemeHandler.h"

#include <QString>
#include <functional>

// The launcher entry "nubrik.desktop" with its quick actions ("Was wartet?", "Idee festhalten",
// "Posteingang", "Funnel bauen", "Als Idee merken"), pointing at the running executable; it
// opens the app's "nubrik2://" links.
namespace DesktopEntry {
// Where the desktop looks for the user's entries: $XDG_DATA_HOME/applications/nubrik.desktop.
QString userFile();
// An Exec value naming `executable` alone, quoted and escaped as desktop entries require.
QString execValue(const QString& executable);
// The entry from resources/nubrik.desktop with its commands naming `executable`.
QByteArray content(const QString& executable);
inline const QString kFileName = QStringLiteral("nubrik.desktop");
inline const QString kLinkType = QStringLiteral("x-scheme-handler/nubrik2");
// In the background, writes the entry for `executable` when it differs from the one there
// (atomically), then makes it the handler of "nubrik2" links; `done` hears how that went, on
// the main thread, unless the entry could not be written.
void install(const QString& executable, std::function<void(SchemeHandler::Result)> done = {});
// install() for this executable, only in the `nubrik` executable.
void installForLauncher();
}
