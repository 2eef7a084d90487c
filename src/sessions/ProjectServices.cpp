/*
 * Passes each call on to the shared ProjectStore: the session calls to its runner, git refreshes
 * and "/api" actions to the store itself. The class keeps no state and looks the store up on each
 * call, so creating an object does not touch the store.
 */
#include "ProjectServices.h"
#include "projects/ProjectStore.h"

void ProjectServices::link(const QString& taskPrefix, const QString& sessionID)
{
    ProjectStore::shared().runner().link(taskPrefix, sessionID);
}

void ProjectServices::sessionSeen(const QString& sessionID, const QString& cwd, Agent agent)
{
    ProjectStore::shared().runner().sessionSeen(sessionID, cwd, agent);
}

void ProjectServices::sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage)
{
    ProjectStore::shared().runner().sessionStopped(sessionID, lastMessage);
}

bool ProjectServices::hasTask(const QString& sessionID) const
{
    return ProjectStore::shared().runner().taskForSession(sessionID).has_value();
}

void ProjectServices::refreshGit(const QString& path)
{
    ProjectStore& store = ProjectStore::shared();
    // A path that belongs to no project is ignored without a message.
    if (const std::optional<Project> project = store.projectForPath(path))
        store.refreshGit(*project);
}

void ProjectServices::api(const QJsonObject& request, const std::function<void(const QString& body)>& answer)
{
    ProjectStore::shared().api(request, answer);
}
