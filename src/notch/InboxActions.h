#pragma once
#include "agents/TerminalControl.h"
#include "runs/BackgroundRuns.h"

#include <QString>
#include <functional>

class AgentSession;

// Bringing the user to wherever a waiting session can be answered. The outside calls are
// links, so the app wires the run window and tests record the decisions. Main thread only.
namespace InboxActions {
struct Links {
    // Opens the run window on a run; the app wires RunWindow::show.
    std::function<void(const BackgroundRuns::RunPtr& run)> showRun;
    // Brings the terminal of a device to the front; `shown` is told false when it cannot be found.
    std::function<void(const QString& tty, TerminalControl::Answer shown)> focusTerminal;
    // Opens the main window on the current selection; by default AppEvents::openDashboard("").
    std::function<void()> openDashboard;
};
Links& links();

// The headless run of the session's task, else the session's terminal, else its page.
void answer(const AgentSession& session);
// Selects the session's page and opens the main window on it.
void openSessionPage(const QString& sessionID);
}
