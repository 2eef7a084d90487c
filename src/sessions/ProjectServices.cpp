#include "ProjectServices.h"
#include "core/JsonWriter.h"
#include "projects/ProjectStore.h"

#include <algorithm>

void ProjectServices::link(const QString&, const QString&) {}

void ProjectServices::sessionSeen(const QString&, const QString& cwd, Agent)
{
    refreshGit(cwd);
}

void ProjectServices::sessionStopped(const QString&, const std::optional<QString>&) {}

bool ProjectServices::hasTask(const QString& sessionID) const
{
    const QList<PipelineTask>& tasks = ProjectStore::shared().tasks();
    return std::any_of(tasks.begin(), tasks.end(), [&](const PipelineTask& task) { return task.sessionID == sessionID; });
}

void ProjectServices::refreshGit(const QString& path)
{
    ProjectStore& store = ProjectStore::shared();
    if (const std::optional<Project> project = store.projectForPath(path))
        store.refreshGit(*project);
}

QString ProjectServices::api(const QJsonObject&)
{
    const QJsonObject error{{QStringLiteral("error"), QStringLiteral("Unbekannte Aktion")}};
    return QString::fromUtf8(JsonWriter::write(error, {.indented = true, .escapeSlash = false}));
}
