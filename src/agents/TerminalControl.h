#pragma once
#include <QString>
#include <optional>

// Runs interactive agents in terminal windows the user can see, and finds, shows and types
// into them by their terminal device. Only windows Nubrik opened (its own tmux server) can be
// focused or typed into. Main thread only; every call waits for tmux, which answers at once.
namespace TerminalControl {

// Opens a new terminal window that changes into `folder` and runs `command` (a shell line,
// used unchanged). When the command ends, the window keeps a shell, like a terminal tab.
void runInNewWindow(const QString& folder, const QString& command);

// Brings the window with terminal device `tty` to the front; false when no such window of
// Nubrik's exists or it cannot be shown.
bool focus(const QString& tty);

// Types `text` as one line into the window with device `tty`, presses Enter and brings it to
// the front; false for blank text or an unknown device.
bool send(const QString& text, const QString& tty);

// "/dev/pts/3" for "pts/3" or "/dev/pts/3"; only "tty…" and "pts/<number>" device names count.
std::optional<QString> devicePath(const QString& tty);

// The text as one typed line: line breaks and tabs become blanks, other control characters
// (escape sequences, C-c as a byte) are dropped, blanks at both ends are trimmed.
QString typedLine(const QString& text);

}
