#pragma once
#include <QString>
#include <functional>

// Where a finished dictation's text goes when no field takes it: into an agent's terminal, or
// onto the clipboard with a notification, so nothing dictated is lost. Main thread only; the
// terminal is asked and typed into off the main thread.
namespace DictationDelivery {

inline const QString kCopiedTitle = QStringLiteral("Diktat kopiert");
inline const QString kNoFieldBody = QStringLiteral("Kein Eingabefeld aktiv – der Text liegt in der Zwischenablage.");
inline const QString kNoTerminalBody = QStringLiteral("Terminal-Tab nicht gefunden – der Text liegt in der Zwischenablage.");

// Puts `text` on the clipboard and posts "Diktat kopiert" with `body`, without sound.
void toClipboard(const QString& text, const QString& body);
// Types `text` into the terminal with device `tty` while its pane runs the agent (claude,
// codex or node, in the foreground or as the child of the pane's shell line); a shell or
// anything else would run it as a command, so then the clipboard. Asks tmux and reads /proc
// off the main thread; the clipboard fallback comes back to it.
void toTerminal(const QString& text, const QString& tty);
// Whether a program of that name is an agent at its prompt.
bool isAgentCommand(const QString& command);
// How "Diktat kopiert" is posted: the live store's notification unless replaced (tests).
std::function<void(const QString& title, const QString& body)>& notifyLink();

}
