#pragma once

// The one place the shell fills the lower rooms' Upcalls tables, and the one handler each of two
// desktop services keeps (a clicked notification, a link of the app's scheme), with what only it
// can do: the run window, terminal windows, dialogs, the desktop's clipboard and file panels,
// the main window's pages, the live sessions and the services built on top of the project
// store. Called once at start-up.
namespace ShellUpcalls {
void fill();
}
