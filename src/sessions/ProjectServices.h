#pragma once
#include "records/Agent.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// What the live store asks of the projects side: linking sessions to pipeline tasks,
// handing tasks in, refreshing a project's git state and the "/api" actions. This base
// serves them from the project store; tests record the calls with a subclass.
class ProjectServices {
public:
    virtual ~ProjectServices() = default;

    // Links the running task whose id begins with `taskPrefix` (any case) to the session.
    virtual void link(const QString& taskPrefix, const QString& sessionID);
    // A session started in `cwd`: refresh its project, link a fresh Codex session.
    virtual void sessionSeen(const QString& sessionID, const QString& cwd, Agent agent);
    // The session finished: a running task linked to it is handed in with the message.
    virtual void sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage);
    // Whether a pipeline task is linked to the session.
    virtual bool hasTask(const QString& sessionID) const;
    // Re-reads the git state of the project whose folder holds `path`, if any.
    virtual void refreshGit(const QString& path);
    // Performs one command-line action; `answer` gets the answer as JSON text, for an action
    // that changes the projects once the change is saved.
    virtual void api(const QJsonObject& request, const std::function<void(const QString& body)>& answer);
};
