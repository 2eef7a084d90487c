#pragma once
#include "records/Project.h"

#include <functional>

// Opens a project's live preview window. The preview (its web engine) comes with the preview
// module, loaded on first use; programs that link the preview in install it themselves.
namespace PreviewLauncher {
void install(std::function<void(const Project&)> show);

// Loads the preview module unless the preview is there; whether it is there now.
bool load();
// Opens the project's window or brings it forward; tells the user when the preview is missing.
void show(const Project& project);
}
