#pragma once
#include "runs/BackgroundRuns.h"

class QWidget;

// The one window "Agenten-Verlauf" of the process, made on the first `show` and kept until the
// app ends; closing only hides it.
namespace RunWindow {
// Selects `run` (without one: keeps the selection, else the first listed run) and brings the
// window to the front.
void show(const BackgroundRuns::RunPtr& run = nullptr);
// The window once it was shown; nullptr before.
QWidget* window();
}
