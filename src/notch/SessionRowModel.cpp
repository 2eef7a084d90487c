/*
 * Turns a session into the texts of its row and into one jump. jump() ranks the ways to reach a
 * session and the first match wins: a background run, a terminal, resuming, its page.
 * jumpPressed() asks it anew at the click and carries the choice out through hooks that may be
 * unset. When a terminal cannot be focused, resumeOrOpen() decides again by the session's state at
 * that moment.
 */
#include "SessionRowModel.h"
#include "ui/Symbols.h"
#include "agents/AgentCheck.h"
#include "agents/AgentRun.h"
#include "runs/BackgroundRuns.h"
#include "ui/Brand.h"
#include "core/AppEvents.h"
#include "core/RelativeDate.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QPointer>
#include <cmath>

namespace {
bool resumable(const AgentSession& session)
{
    return session.state == SessionState::idle || session.state == SessionState::ended;
}

void resume(const AgentSession& session)
{
    // Stops here when the check for the agent fails, before a command is built or a window opened.
    if (!AgentCheck::ensure(session.agent))
        return;
    const auto& window = AgentRun::upcalls().runInNewWindow;
    // No command for a session id that could pass for an option.
    const std::optional<QString> command = AgentRun::resumeCommand(session.agent, session.id, std::nullopt);
    if (window && command)
        window(session.cwd, *command);
}

void resumeOrOpen(const AgentSession& session)
{
    if (resumable(session))
        resume(session);
    else
        InboxActions::openSessionPage(session.id);
}
}

QString SessionRowModel::subtitle(const AgentSession& session)
{
    switch (session.state) {
    case SessionState::working:
        return session.currentTool.value_or(session.lastPrompt.value_or(QStringLiteral("…")));
    case SessionState::idle:
        return session.lastMessage.value_or(session.lastPrompt.value_or(QStringLiteral("Bereit")));
    case SessionState::waiting:
    case SessionState::ended:
        return session.lastPrompt.value_or(QString());
    }
    return {};
}

std::optional<QString> SessionRowModel::contextText(const Store& store, const QString& sessionID)
{
    const auto found = store.contextPercent().constFind(sessionID);
    if (found == store.contextPercent().cend())
        return std::nullopt;
    // Cut, not rounded: 80.9 reads "Kontext 80%", while contextColor() compares the number it gets
    // as it is and turns amber for 80.9. The last % stays, as no digit follows it.
    return QStringLiteral("Kontext %1%").arg(qint64(std::trunc(*found)));
}

QColor SessionRowModel::contextColor(double percent)
{
    return percent > 80 ? Brand::amber : Brand::subtle;
}

std::optional<QString> SessionRowModel::model(const Store& store, const QString& sessionID)
{
    const auto found = store.model().constFind(sessionID);
    return found == store.model().cend() ? std::nullopt : std::optional(*found);
}

std::optional<QString> SessionRowModel::taskTitle(const QString& sessionID)
{
    const auto task = ProjectStore::shared().runner().taskForSession(sessionID);
    return task ? std::optional(task->title) : std::nullopt;
}

QString SessionRowModel::activity(const AgentSession& session, const QDateTime& now)
{
    return RelativeDate::counting(session.lastActivity, now);
}

bool SessionRowModel::showsDictation(const AgentSession& session)
{
    return session.tty && session.state != SessionState::ended;
}

SessionRowModel::Jump SessionRowModel::jump(const AgentSession& session)
{
    // Comes first, so a session with a background run opens its history even if it has a terminal
    // or could be resumed.
    if (BackgroundRuns::shared().run(session.id))
        return Jump::history;
    if (session.tty)
        return Jump::terminal;
    return resumable(session) ? Jump::resume : Jump::page;
}

QString SessionRowModel::jumpSymbol(Jump jump)
{
    return jump == Jump::history ? u"text.bubble"_symbol : u"arrow.up.forward.app"_symbol;
}

QString SessionRowModel::jumpToolTip(Jump jump)
{
    switch (jump) {
    case Jump::history: return QStringLiteral("Verlauf öffnen");
    case Jump::terminal: return QStringLiteral("Zum Terminal springen");
    case Jump::resume: return QStringLiteral("Sitzung im Terminal fortsetzen");
    case Jump::page: return QStringLiteral("Sitzung im Dashboard öffnen");
    }
    return {};
}

void SessionRowModel::jumpPressed(const AgentSession& session)
{
    const InboxActions::Upcalls& upcalls = InboxActions::upcalls();
    switch (jump(session)) {
    case Jump::history:
        if (upcalls.showRun)
            upcalls.showRun(BackgroundRuns::shared().run(session.id));
        return;
    case Jump::terminal:
        // Without the hook no answer would ever come back, so the fallback runs at once.
        if (!upcalls.focusTerminal) {
            resumeOrOpen(session);
            return;
        }
        // The answer may arrive after the session is gone; the QPointer is then null and nothing
        // happens, where a captured reference would dangle. resumeOrOpen() reads the state at that
        // time, so a session that has ended meanwhile is resumed and a working one gets its page.
        upcalls.focusTerminal(*session.tty, [kept = QPointer<const AgentSession>(&session)](bool shown) {
            if (!shown && kept)
                resumeOrOpen(*kept);
        });
        return;
    case Jump::resume:
    // One call serves both: jump() gives page only for a session that is not resumable, and
    // resumeOrOpen() tests the same thing.
    case Jump::page:
        resumeOrOpen(session);
        return;
    }
}

void SessionRowModel::openInDashboard(const AgentSession& session)
{
    Q_EMIT AppEvents::shared().openDashboard(session.id);
}
