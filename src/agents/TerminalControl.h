#pragma once
#include "platform/Tmux.h"

#include <QString>
#include <functional>
#include <optional>

// Runs interactive agents in terminal windows the user can see, and finds, shows and types
// into them by their terminal device; a terminal program that already shows them comes
// forward, also from the taskbar. Only windows Nubrik opened (its own tmux server) can be
// focused or typed into. Called on the main thread, which never waits for tmux: the commands
// run on the wait pool one at a time in the order they were asked for (so text sent to a pane
// arrives whole and in order), and what the user must learn comes back to the main thread.
namespace TerminalControl {

// Told on the main thread whether the window was shown or the text typed.
using Answer = std::function<void(bool done)>;
// Asked off the main thread whether the pane found for a device may be typed into.
using PaneCheck = std::function<bool(const Tmux::Pane& pane)>;

// What a new window runs; the notice for a window no terminal shows is worded for it.
enum class Purpose { agent, install, login };

// The outside piece: the real one from the start, replaced by tests. Never empty.
struct Seams {
    // Brings forward (restored when minimised) the terminal program's window in which the tmux
    // client with process id `pid` shows the session. Called on the main thread.
    std::function<void(qint64 pid)> raise;
};
Seams& seams();

// Opens a new terminal window that changes into `folder` and runs `command` (a shell line,
// used unchanged) with `AgentEnv::path()` as its search path, so it finds the agents where
// every other start finds them. When the command ends, the window keeps a shell, like a
// terminal tab. An agent runs also when no terminal program shows its window; a notice says how to watch it.
void runInNewWindow(const QString& folder, const QString& command);

// The same for an install or a login, which the user must watch or answer: without a
// terminal program (and no terminal already showing Nubrik's windows) nothing starts.
// `started` is told on the main thread whether the window was opened.
void runWhereSeen(const QString& folder, const QString& command, Purpose purpose, Answer started);

// Brings the window with terminal device `tty` to the front; the answer is false when no such
// window of Nubrik's exists or it cannot be shown.
void focus(const QString& tty, Answer answer = {});

// Types `text` as one line into the window with device `tty`, presses Enter and brings it to
// the front; the answer is false for blank text, an unknown device or a pane `accepts` refuses.
void send(const QString& text, const QString& tty, Answer answer = {}, PaneCheck accepts = {});

// "/dev/pts/3" for "pts/3" or "/dev/pts/3"; only "tty…" and "pts/<number>" device names count.
std::optional<QString> devicePath(const QString& tty);

// The text as one typed line: line breaks and tabs become blanks, other control characters
// (escape sequences, C-c as a byte) are dropped, blanks at both ends are trimmed.
QString typedLine(const QString& text);

}
