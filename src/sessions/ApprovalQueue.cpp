/*
 * Holds permission requests until they are decided and turns the decision into the hook's reply.
 * hold creates a Ticket and gives the card, the timeout and the hang-up callback a way to it; they
 * all end in answer, where the first one wins and later ones do nothing. answer replies, logs,
 * sets the session's state and takes the card out, in that order. The timer and the card's
 * callback own the ticket together, so it outlives the card until the timer has fired.
 */
#include "ApprovalQueue.h"
#include "SummarizeTool.h"
#include "core/JsonWriter.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {
const QString kAllowBody = QStringLiteral(
    R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})");

QString denyBody(const QString& message)
{
    // The reason is free text, so this body is built as JSON instead of being pasted into a fixed
    // string like the one for allow.
    const QJsonObject decision{{QStringLiteral("behavior"), QStringLiteral("deny")},
                               {QStringLiteral("message"), message}};
    const QJsonObject output{{QStringLiteral("hookEventName"), QStringLiteral("PermissionRequest")},
                             {QStringLiteral("decision"), decision}};
    return QString::fromUtf8(JsonWriter::compact(QJsonObject{{QStringLiteral("hookSpecificOutput"), output}}));
}

// Any number of seconds, also one the settings file mangled, as a timer can take it.
std::chrono::milliseconds timerDelay(double seconds)
{
    constexpr double maxMilliseconds = std::numeric_limits<int>::max();
    // NaN is caught first because clamp would pass it on to llround. Otherwise 2.5 becomes 2500
    // ms, -5 becomes 0, and a billion seconds stops at 2147483647 ms, about 24 days.
    const double milliseconds = std::isnan(seconds) ? 0 : std::clamp(seconds * 1000, 0.0, maxMilliseconds);
    return std::chrono::milliseconds(std::llround(milliseconds));
}
}

// What the decision callback of one request shares with nothing else.
struct ApprovalQueue::Ticket {
    bool answered = false;
    Reply reply;
    // Turns null when the session is destroyed; the hook still gets its reply then, but nothing is
    // logged.
    QPointer<AgentSession> session;
    QString tool;
    QString summary;
    QPointer<ApprovalQueue> queue;
    QUuid id;
};

void ApprovalQueue::hold(AgentSession& session, const QString& tool, const QJsonObject& input, const Reply& reply,
                         double timeoutSeconds, const std::function<void(const QString& summary)>& announce)
{
    const QString summary = summarizeTool(tool, input);
    auto ticket = std::make_shared<Ticket>(Ticket{false, reply, &session, tool, summary, this, QUuid::createUuid()});
    const auto respond = [ticket](const ApprovalDecision& decision) { answer(*ticket, decision); };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The card's end time and the timer below use this same clamped delay, so the card shows no
    // other deadline than the one that applies.
    const std::chrono::milliseconds waits = timerDelay(timeoutSeconds);
    pending.append(PendingApproval{ticket->id, session.id, tool, summary, input, now, now.addMSecs(waits.count()),
                                   respond});
    Q_EMIT changed();
    session.state = SessionState::waiting;
    session.log(QStringLiteral("PermissionRequest"), QStringLiteral("Freigabe nötig: ") + tool, summary);
    announce(summary);
    // Never cancelled: after a decision it finds the request answered and does nothing.
    QTimer::singleShot(waits, [respond] { respond(ApprovalDecision::askInTerminal()); });
    // A hook that gave up waiting takes its card along: the agent asks at its terminal now.
    reply.whenGone([held = std::weak_ptr<Ticket>(ticket)] {
        // The ticket holds the reply, so a strong pointer in the reply's callback could keep both
        // alive for good. If the ticket is already gone, there is nothing left to answer.
        if (const auto ticket = held.lock())
            answer(*ticket, ApprovalDecision::askInTerminal());
    });
}

void ApprovalQueue::answer(Ticket& ticket, const ApprovalDecision& decision)
{
    if (ticket.answered)
        return;
    // Set before anything is sent or signalled, so a call that comes back here in the meantime
    // finds the request answered.
    ticket.answered = true;
    AgentSession* session = ticket.session;
    // Leaves out this request, whose card is still in the list at this point. With two requests
    // waiting, allowing the first keeps the session waiting, and allowing the second sets it to
    // working. Call it only with a live session.
    const auto stillWaits = [&] { return ticket.queue && ticket.queue->has(session->id, ticket.id); };
    switch (decision.kind) {
    case ApprovalDecision::Kind::allow:
        ticket.reply(kAllowBody);
        if (session) {
            session->log(QStringLiteral("Approval"), QStringLiteral("Erlaubt: ") + ticket.tool, ticket.summary);
            session->state = stillWaits() ? SessionState::waiting : SessionState::working;
        }
        break;
    case ApprovalDecision::Kind::deny:
        ticket.reply(denyBody(decision.reason));
        if (session) {
            session->log(QStringLiteral("Approval"), QStringLiteral("Abgelehnt: ") + ticket.tool, decision.reason);
            session->state = stillWaits() ? SessionState::waiting : SessionState::working;
        }
        break;
    case ApprovalDecision::Kind::askInTerminal:
        ticket.reply(QString());
        if (session) {
            session->log(QStringLiteral("Approval"), QStringLiteral("An Terminal übergeben: ") + ticket.tool,
                         ticket.summary);
            // Other requests do not matter here: the agent now waits at its terminal for this one.
            if (session->state != SessionState::ended) // an ended session stays ended
                session->state = SessionState::waiting;
        }
        break;
    }
    // Last, so that listeners of changed already see the session's new state.
    if (ticket.queue) {
        // A copy, because removing the card drops one of the ticket's owners.
        const QUuid id = ticket.id;
        ticket.queue->remove([id](const PendingApproval& approval) { return approval.id == id; });
    }
}

bool ApprovalQueue::has(const QString& sessionID, const QUuid& except) const
{
    return std::any_of(pending.begin(), pending.end(), [&](const PendingApproval& approval) {
        return approval.sessionID == sessionID && approval.id != except;
    });
}

void ApprovalQueue::remove(const std::function<bool(const PendingApproval&)>& which)
{
    // Silent when nothing matched, so a repeated removal does not redraw the listeners.
    if (pending.removeIf(which) > 0)
        Q_EMIT changed();
}

void ApprovalQueue::handBackAll()
{
    // The copy also keeps the callbacks alive while their cards are removed. One signal goes out
    // for each card taken out.
    const QList<PendingApproval> waiting = pending; // answering removes from the list
    for (const PendingApproval& approval : waiting)
        approval.respond(ApprovalDecision::askInTerminal());
}

void ApprovalQueue::handBack(const QString& sessionID)
{
    const QList<PendingApproval> waiting = pending; // answering removes from the list
    for (const PendingApproval& approval : waiting)
        if (approval.sessionID == sessionID)
            approval.respond(ApprovalDecision::askInTerminal());
    // Usually finds nothing more, as answering took the cards out. It catches a card whose request
    // was already answered, for which respond does nothing.
    remove([&](const PendingApproval& approval) { return approval.sessionID == sessionID; });
}
