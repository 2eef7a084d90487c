#pragma once
#include "projects/Project.h"

class QWidget;

// The live preview window of a web project, one per project. The preview itself is not built
// into this version yet: the window says so.
namespace PreviewWindow {
void show(const Project& project);
// The project's window when one was opened (tests).
QWidget* window(const QUuid& projectID);
}
