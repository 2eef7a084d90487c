#pragma once
#include "agents/TerminalControl.h"
#include "runs/BackgroundRuns.h"

#include <QString>
#include <functional>

class AgentSession;

// Bringing the user to wherever a waiting session can be answered. The outside calls are
// upcalls the shell fills at start; tests record the decisions. Main thread only.
namespace InboxActions {
struct Upcalls {
    // Opens the run window on a run (null: on the run list). Empty: no run window opens;
    // answer() goes on to the session's terminal or page.
    std::function<void(const BackgroundRuns::RunPtr& run)> showRun;
    // Brings the terminal of a device to the front; `shown` is told false when it cannot be
    // found. Empty: no terminal comes forward; answer() opens the session's page.
    std::function<void(const QString& tty, TerminalControl::Answer shown)> focusTerminal;
};
Upcalls& upcalls();

// The headless run of the session's task, else the session's terminal, else its page.
void answer(const AgentSession& session);
// Selects the session's page and opens the main window on it.
void openSessionPage(const QString& sessionID);
}
