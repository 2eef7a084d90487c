#pragma once
#include <QProcessEnvironment>
#include <QStringList>
#include <optional>

// The user's terminal program: x-terminal-emulator, else gnome-terminal, konsole, xterm.
namespace TerminalEmulator {

// The program found on the search path with the arguments that make it run `command`;
// nothing when none is installed.
std::optional<QStringList> commandLine(const QStringList& command);

// Opens a terminal window running `command`, detached from Nubrik; false when none started.
bool open(const QStringList& command, const QProcessEnvironment& environment);

}
