#pragma once
#include "records/Agent.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// What the live store asks of the projects side, its one door there: the session calls of the
// task runner (`TaskRunner`, which says what each does), refreshing a project's git state and
// the "/api" actions. This base serves them from the project store; tests record the calls
// with a subclass.
class ProjectServices {
public:
    virtual ~ProjectServices() = default;

    virtual void link(const QString& taskPrefix, const QString& sessionID);
    virtual void sessionSeen(const QString& sessionID, const QString& cwd, Agent agent);
    virtual void sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage);
    // Whether a pipeline task is linked to the session.
    virtual bool hasTask(const QString& sessionID) const;
    // Re-reads the git state of the project whose folder holds `path`, if any.
    virtual void refreshGit(const QString& path);
    // Performs one command-line action; `answer` gets the answer as JSON text, for an action
    // that changes the projects once the change is saved.
    virtual void api(const QJsonObject& request, const std::function<void(const QString& body)>& answer);
};
