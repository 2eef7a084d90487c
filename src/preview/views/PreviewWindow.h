#pragma once
#include "records/Project.h"

class QWidget;

// The live preview window of a web project, one per project: made on first use and kept, with
// its notes and settings, until the app quits; closing hides it and frees its web pages.
namespace PreviewWindow {
// Opens the project's window or brings it forward (a Wayland desktop may refuse the focus).
void show(const Project& project);
// The project's window when one was opened (tests).
QWidget* window(const QUuid& projectID);
// Deletes every preview window while the web engine still runs; the app does it as it quits.
void releaseAll();
}
