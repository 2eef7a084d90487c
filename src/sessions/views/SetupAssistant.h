#pragma once
#include "records/Agent.h"

#include <optional>

class QWidget;

// The one window "Einrichtung" of the process: made on the first `show`, kept when closed and
// shown again by the next. Main thread only.
namespace SetupAssistant {
// Opens or fronts the window for `missing` (none clears its warning and outline) and checks
// the agents again with a fresh search path.
void show(std::optional<Agent> missing = std::nullopt);
// The window once it was made, else null.
QWidget* window();
}
