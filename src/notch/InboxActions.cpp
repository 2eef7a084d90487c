/*
 * Leads the user to a waiting session by the first route available: run window, terminal, page.
 * Each upcall is tested before use, so an unset one passes on to the next route.
 */
#include "InboxActions.h"
#include "ui/DashboardSelection.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"

InboxActions::Upcalls& InboxActions::upcalls()
{
    static Upcalls wired;
    return wired;
}

void InboxActions::answer(const AgentSession& session)
{
    const Upcalls& wired = upcalls();
    // A headless run's question is answered in its run window.
    if (const auto task = ProjectStore::shared().runner().taskForSession(session.id)) {
        if (const auto run = BackgroundRuns::shared().latest(task->id); run && wired.showRun) {
            wired.showRun(run);
            return;
        }
    }
    if (!session.tty || !wired.focusTerminal) {
        openSessionPage(session.id);
        return;
    }
    // The callback copies the ID instead of holding the session reference, so it stays valid after
    // this call returns.
    wired.focusTerminal(*session.tty, [id = session.id](bool shown) {
        if (!shown)
            openSessionPage(id);
    });
}

void InboxActions::openSessionPage(const QString& sessionID)
{
    DashboardSelection::shared().show(SidebarItem::session(sessionID));
}
