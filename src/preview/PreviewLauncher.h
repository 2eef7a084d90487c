#pragma once
#include "records/Project.h"

#include <QStringList>
#include <functional>
#include <optional>

// The app's doors to the live preview. Its window is installed by the shell (or by the preview
// module where programs link it in); its web engine comes with the preview module, which the
// preview process loads, and this process only where it cannot show that process's windows.
namespace PreviewLauncher {
void install(std::function<void(const Project&)> show);
// Opens the project's window or brings it forward; tells the user when the preview is missing.
void show(const Project& project);

// The preview process's own work, installed by the preview module: serving the channel on the
// descriptor it is given; gives the exit status.
void installProcess(std::function<int(int fd)> run);
// Loads the preview module into this process unless it is linked in or loaded; whether it is there now.
bool load();
// When `arguments` ask for the preview process (PreviewProcess::kFlag and the channel's
// descriptor), runs it to its end and gives its exit status; nothing otherwise. The
// application object exists.
std::optional<int> runProcessIfAsked(const QStringList& arguments);
}
