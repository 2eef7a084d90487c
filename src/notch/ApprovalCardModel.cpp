/*
 * Turns a pending permission request into the card's texts and sends the chosen answer through the
 * request's own respond callback. The texts are worked out anew on each call from the request, its
 * session in the store and the time passed in. The four answers share one helper, while history
 * opens a run and answers nothing.
 */
#include "ApprovalCardModel.h"
#include "runs/BackgroundRuns.h"
#include "core/Text.h"
#include "notch/InboxActions.h"
#include "sessions/Store.h"

#include <QJsonDocument>

namespace {
// Null when the store does not know the session, so callers test the pointer before use.
const AgentSession* sessionOf(const PendingApproval& approval, const Store& store)
{
    return store.sessions().value(approval.sessionID);
}

bool isFileTool(const QString& tool)
{
    // The match is exact and case-sensitive; a name outside this list has its input shown as JSON,
    // unless it is "Bash".
    for (const char* name : {"Edit", "Write", "Read", "MultiEdit", "NotebookEdit"})
        if (tool == QLatin1String(name))
            return true;
    return false;
}

void respond(const PendingApproval& approval, const ApprovalDecision& decision)
{
    if (approval.respond)
        approval.respond(decision);
}
}

QString ApprovalCardModel::folderName(const PendingApproval& approval, const Store& store)
{
    const AgentSession* session = sessionOf(approval, store);
    return session ? session->folderName() : QStringLiteral("Sitzung");
}

QString ApprovalCardModel::headline(const PendingApproval& approval)
{
    return QStringLiteral("möchte %1 ausführen").arg(approval.toolName);
}

QString ApprovalCardModel::reasonPlaceholder(const PendingApproval& approval, const Store& store)
{
    const AgentSession* session = sessionOf(approval, store);
    const QString agent = session ? shortName(session->agent) : QStringLiteral("den Agenten");
    return QStringLiteral("Grund für %1 (optional)").arg(agent);
}

qint64 ApprovalCardModel::remainingSeconds(const PendingApproval& approval, const QDateTime& now)
{
    // The division drops the remainder: 86,900 ms gives 86, and 900 ms already gives 0 although
    // the deadline is still ahead. Once it has passed, -5,000 ms would give -5, which the maximum
    // lifts to 0.
    return std::max<qint64>(0, now.msecsTo(approval.deadline) / 1000);
}

QString ApprovalCardModel::countdown(const PendingApproval& approval, const QDateTime& now)
{
    return QString::number(remainingSeconds(approval, now)) + QLatin1Char('s');
}

QString ApprovalCardModel::fullRequest(const PendingApproval& approval)
{
    const QJsonValue path = approval.input.value(QStringLiteral("file_path"));
    const QJsonValue command = approval.input.value(QStringLiteral("command"));
    QString full;
    // The type check lets a file tool whose file_path is absent or no string fall through to the
    // JSON, so the tooltip still shows the request instead of staying empty.
    if (isFileTool(approval.toolName) && path.isString())
        full = path.toString();
    else if (approval.toolName == QLatin1String("Bash") && command.isString())
        full = command.toString();
    else
        full = QString::fromUtf8(QJsonDocument(approval.input).toJson(QJsonDocument::Indented)).trimmed();
    return Text::clip(full, kFullRequestCharacters);
}

ApprovalCardModel::Extra ApprovalCardModel::extra(const PendingApproval& approval, const Store& store)
{
    const AgentSession* session = sessionOf(approval, store);
    // The terminal wins when a session has both; the background runs are asked only for a session
    // that is unknown or has no tty.
    if (session && session->tty)
        return Extra::terminal;
    return BackgroundRuns::shared().run(approval.sessionID) ? Extra::history : Extra::none;
}

bool ApprovalCardModel::acceptsPress(qint64 msecsVisible)
{
    // The limit itself counts: 499 ms is ignored, 500 ms is accepted.
    return msecsVisible >= kPressGuardMs;
}

void ApprovalCardModel::allow(const PendingApproval& approval)
{
    respond(approval, ApprovalDecision::allow());
}

void ApprovalCardModel::deny(const PendingApproval& approval)
{
    respond(approval, ApprovalDecision::deny(kDefaultReason));
}

void ApprovalCardModel::send(const PendingApproval& approval, const QString& typed)
{
    // Only an empty string gets the default reason; one made of blanks is sent as it is.
    respond(approval, ApprovalDecision::deny(typed.isEmpty() ? kDefaultReason : typed));
}

void ApprovalCardModel::inTerminal(const PendingApproval& approval, const Store& store)
{
    respond(approval, ApprovalDecision::askInTerminal());
    const AgentSession* session = sessionOf(approval, store);
    const auto& focus = InboxActions::upcalls().focusTerminal;
    // The question has been handed back by now, so a missing session, tty or upcall costs only the
    // focus. The empty callback means a terminal that cannot be found is not reported here.
    if (session && session->tty && focus)
        focus(*session->tty, {});
}

void ApprovalCardModel::history(const PendingApproval& approval)
{
    const auto run = BackgroundRuns::shared().run(approval.sessionID);
    const auto& show = InboxActions::upcalls().showRun;
    // The run is looked up again at the press, so one that is gone since the button was offered
    // opens nothing.
    if (run && show)
        show(run);
}
