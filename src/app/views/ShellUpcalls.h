#pragma once

// The one place the shell fills the lower rooms' Upcalls tables with what only it can do: the
// run window, terminal windows, dialogs, the desktop's clipboard and file panels, the live
// sessions and the services built on top of the project store. Called once at start-up.
namespace ShellUpcalls {
void fill();
}
