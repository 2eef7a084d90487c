#pragma once
#include "HookReply.h"
#include "PendingApproval.h"
#include "agents/AgentSession.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

// The permission requests that wait for the user, in the order they came. Each is answered
// once: by the user's decision, or handed back to its terminal when its time is up, its client
// hangs up, its session ends or the app quits. An answer is logged in the session, sets its
// state and takes the request out. Main thread only.
class ApprovalQueue : public QObject {
    Q_OBJECT
public:
    using Reply = HookReply;

    const QList<PendingApproval>& list() const { return pending; }
    // Holds the request of `session` to use `tool` for `timeoutSeconds`: the session waits, and
    // `announce` hears the request's summary before the wait begins.
    void hold(AgentSession& session, const QString& tool, const QJsonObject& input, const Reply& reply,
              double timeoutSeconds, const std::function<void(const QString& summary)>& announce);
    // Whether a request of the session waits, other than the one with id `except`.
    bool has(const QString& sessionID, const QUuid& except = {}) const;
    // Hands every waiting request back to its terminal.
    void handBackAll();
    // Hands the session's waiting requests back to its terminal.
    void handBack(const QString& sessionID);

signals:
    // A request came or went.
    void changed();

private:
    struct Ticket;
    static void answer(Ticket& ticket, const ApprovalDecision& decision);
    void remove(const std::function<bool(const PendingApproval&)>& which);

    QList<PendingApproval> pending;
};
