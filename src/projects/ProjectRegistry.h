#pragma once
#include "projects/ChunkedTaskList.h"
#include "projects/RegistryFile.h"
#include "projects/RegistrySnapshot.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

// The projects and tasks in memory: the questions asked of them and the changes made to them.
// Every change is saved: handed to the registry's file at once (`RegistryFile::save`), then
// told (`changed`); so the file's `whenSaved` waits for every change made before it is asked.
// Main thread.
class ProjectRegistry {
public:
    // The one task whose id begins with a prefix (any case), in any project.
    struct PrefixMatch {
        std::optional<PipelineTask> task;
        bool ambiguous = false; // more than one task fits: none is chosen
    };
    static inline const QString ambiguousTaskId =
        QStringLiteral("Die Aufgaben-ID ist mehrdeutig – bitte mehr Zeichen angeben.");

    // Without a file nothing is saved: a registry on its own.
    explicit ProjectRegistry(std::function<void()> changed, RegistryFile* file = nullptr);

    const QList<Project>& projects() const { return projectList; }
    const QList<PipelineTask>& tasks() const { return taskChunks.list(); }
    // The tasks as chunks that a save shares.
    const ChunkedTaskList& chunks() const { return taskChunks; }
    QList<Project> activeProjects() const;
    QList<PipelineTask> activeTasks() const;

    std::optional<Project> project(const std::optional<QUuid>& id) const;
    // The registered project whose folder is `path` or contains it; the deepest one wins.
    // Paths compare as texts under Unicode canonical equivalence, a trailing "/" ignored.
    std::optional<Project> projectForPath(const QString& path) const;
    std::optional<PipelineTask> task(const QUuid& id) const;
    PrefixMatch taskWithPrefix(const QString& prefix) const;
    // Tasks of a project (all when absent) in a stage (all when absent), newest `updated` first.
    QList<PipelineTask> tasks(const std::optional<Project>& project, const std::optional<Stage>& stage) const;

    // Takes every record of `snapshot` without telling: what a load read.
    void assign(const RegistrySnapshot& snapshot);
    // Takes every record of `snapshot` as one change.
    void replace(const RegistrySnapshot& snapshot);
    // Takes back records a save wrote earlier, without telling.
    void restore(const QList<Project>& projects, const ChunkedTaskList::Chunks& chunks);
    // Drops every record without telling; a worker frees them.
    void clear();

    // The project registered for the folder `path`, else a new one; true when it is new.
    std::pair<Project, bool> registerProject(const QString& name, const QString& path, const QString& goal);
    // False when no project has that id.
    bool updateProject(const Project& project);
    // Removes the project and its tasks.
    void removeProject(const Project& project);

    void addTask(const PipelineTask& task);
    // Appends all at once, telling once.
    void addTasks(const QList<PipelineTask>& tasks);
    // Replaces the task of that id, stamped as updated now; nothing when there is none.
    void update(const PipelineTask& task);
    void remove(const QUuid& taskId);

private:
    void saveAndTell();

    std::function<void()> changed;
    RegistryFile* file;
    QList<Project> projectList;
    ChunkedTaskList taskChunks;
};
