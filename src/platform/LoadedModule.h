#pragma once
#include <QString>

// The app's code that needs Qt WebEngine or Qt Multimedia lives in shared modules beside the
// executable (nubrik-<name>.so), loaded on first use so the tray app at rest maps none of
// those libraries. A module's start function installs its functions in the hooks the app calls.
namespace LoadedModule {
// Loads nubrik-<name>.so once and runs its `nubrik_<name>_start`; false, with the reason in
// the log, when it is missing or does not load. Main thread only.
bool load(const QString& name);
}
