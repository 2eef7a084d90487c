#pragma once
#include "agents/Agent.h"
#include "projects/BuildStep.h"
#include "projects/GitInfo.h"
#include "projects/PipelineTask.h"
#include "projects/Project.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

// The one owner of all projects and tasks, kept in ~/.nubrik2/projects.json and rewritten
// atomically after every change. Lives on the main thread.
class ProjectStore : public QObject {
    Q_OBJECT
public:
    // The top level of projects.json.
    struct Snapshot {
        QList<Project> projects;
        QList<PipelineTask> tasks;

        bool operator==(const Snapshot&) const = default;

        QJsonObject toJson() const;
        // Throws NubrikError when the object or any record in it does not decode.
        static Snapshot fromJson(const QJsonObject& json);
        static Snapshot decode(const QByteArray& bytes);
        QByteArray encode() const;
    };

    static ProjectStore& shared();
    static QString fileURL();
    // Off: nothing is written (the self test works on the shared store with it off).
    static inline bool persist = true;
    // True when the bytes decode completely as a projects file.
    static bool readable(const QByteArray& bytes);

    // Reads projects.json anew, dropping what is in memory.
    void reload();
    void save();

    const QList<Project>& projects() const { return projectList; }
    const QList<PipelineTask>& tasks() const { return taskList; }
    const QHash<QUuid, GitInfo>& git() const { return gitInfo; }
    QList<Project> activeProjects() const;
    QList<PipelineTask> activeTasks() const;

    // False while projects.json exists but could not be read or set aside: then nothing is
    // saved over it, and `lastError` says why.
    bool canSave() const { return !readOnly; }
    // German description of the last load or save failure; empty when all is well.
    const QString& lastError() const { return error; }

    std::optional<Project> project(const std::optional<QUuid>& id) const;
    // The registered project whose folder is `path` or contains it; the deepest one wins.
    // Paths compare as texts under Unicode canonical equivalence, a trailing "/" ignored.
    std::optional<Project> projectForPath(const QString& path) const;
    std::optional<PipelineTask> task(const QUuid& id) const;
    // Tasks of a project (all when absent) in a stage (all when absent), newest `updated` first.
    QList<PipelineTask> tasks(const std::optional<Project>& project, const std::optional<Stage>& stage) const;

    Project addProject(const QString& name, const QString& path, const QString& goal);
    // Makes a project folder under `parent` with its first CLAUDE.md and AGENTS.md, runs
    // the first git commit in the background and registers it. Throws NubrikError when the
    // folder or its first CLAUDE.md cannot be made.
    Project createProject(const QString& name, const QString& parent, const QString& goal, bool gitInit,
                          std::optional<Agent> agent = std::nullopt,
                          const std::function<void(Project&)>& brief = nullptr);
    void updateProject(const Project& project);
    void setArchived(const Project& project, bool archived);
    void removeProject(const Project& project);

    // Appends a new task and saves.
    void addTask(const PipelineTask& task);
    void update(const PipelineTask& task);
    void move(const QUuid& taskId, Stage stage);
    void comment(const QUuid& taskId, const QString& text);
    void remove(const QUuid& taskId);

    void refreshGit(const Project& project);

    // Build steps of a web project.
    std::optional<PipelineTask> stepTask(const Project& project, BuildStep step) const;
    QList<PipelineTask> createSteps(const Project& project);
    std::optional<PipelineTask> nextStep(const Project& project) const;

    // Instruction files.
    static inline constexpr QLatin1String agentsMarkStart{"<!-- nubrik:projekt -->"};
    static inline constexpr QLatin1String agentsMarkEnd{"<!-- /nubrik:projekt -->"};
    // Adds the block that sends `codex` to CLAUDE.md to the folder's AGENTS.md, once.
    static void writeAgentsPointer(const QString& folder);
    // The first CLAUDE.md of a new project.
    static QString claudeMd(const QString& name, const QString& goal);

    // Requests from other screens to open a project's briefing or design-drafts sheet.
    const std::optional<QUuid>& briefingFor() const { return briefingRequest; }
    void setBriefingFor(const std::optional<QUuid>& projectId);
    const std::optional<QUuid>& draftsFor() const { return draftsRequest; }
    void setDraftsFor(const std::optional<QUuid>& projectId);
    // When each task was last started; neither published nor stored.
    QHash<QUuid, QDateTime> pendingStart;

signals:
    void changed();

private:
    ProjectStore();
    void load();
    void setAside(const QByteArray& bytes, const QString& why);
    void fail(const QString& message, bool fromSave);
    void changedAndSaved();
    Project registerProject(const QString& name, const QString& path, const QString& goal, bool refresh);
    void finishCreation(const QUuid& projectId);

    QList<Project> projectList;
    QList<PipelineTask> taskList;
    QHash<QUuid, GitInfo> gitInfo;
    std::optional<QUuid> briefingRequest;
    std::optional<QUuid> draftsRequest;
    bool readOnly = false;
    QString error;
    bool errorFromSave = false;
};
