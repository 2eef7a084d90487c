#pragma once
#include "TestEnv.h"
#include "projects/ProjectStore.h"

#include <QDateTime>
#include <QMetaType>

Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(Agent)

// Projects and tasks in the shared store of a fresh home folder, dated so their order is known.
namespace BoardTestKit {

inline void freshStore()
{
    TestEnv::freshHome();
    ProjectStore::shared().reload();
    ProjectStore::shared().upcalls = {};
}

inline Project addProject(const QString& name, std::optional<Agent> agent = std::nullopt, bool archived = false)
{
    Project project = ProjectStore::shared().addProject(name, TestEnv::home() + "/" + name, "");
    project.agent = agent;
    if (archived)
        project.archived = true;
    ProjectStore::shared().updateProject(project);
    return project;
}

// A stored task last updated at `updated`.
inline PipelineTask addTaskAt(const Project& project, const QString& title, Stage stage, const QDateTime& updated)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.updated = updated;
    ProjectStore::shared().addTask(task);
    return task;
}

// A stored task updated `minutesAgo` minutes ago.
inline PipelineTask addTask(const Project& project, const QString& title, Stage stage, int minutesAgo = 0)
{
    return addTaskAt(project, title, stage, QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
}

inline QStringList titles(const QList<PipelineTask>& tasks)
{
    QStringList out;
    for (const PipelineTask& task : tasks)
        out.append(task.title);
    return out;
}

}
