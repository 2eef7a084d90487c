#pragma once
#include "agents/AgentRun.h"
#include "projects/ApiAnswers.h"
#include "projects/AgentInstructions.h"
#include "projects/BuildStepTasks.h"
#include "projects/GitInfo.h"
#include "projects/GitStatusCache.h"
#include "projects/PipelineMoves.h"
#include "projects/ProjectRegistry.h"
#include "projects/ProjectSetup.h"
#include "projects/RegistryFile.h"
#include "projects/RegistrySnapshot.h"
#include "projects/Rework.h"
#include "projects/StoreUpcalls.h"
#include "projects/TaskRunner.h"
#include "records/Agent.h"
#include "records/BuildStep.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

// The one owner of all projects and tasks, kept in ~/.nubrik2/projects.json and rewritten
// atomically after every change by the serial writer thread. Lives on the main thread. A
// facade: each job is a class of its own (the registry, its file, git status, build steps,
// runs, moves, rework, project setup, the command-line answers), wired together here.
class ProjectStore : public QObject {
    Q_OBJECT
public:
    // The top level of projects.json.
    using Snapshot = RegistrySnapshot;

    static ProjectStore& shared();
    static QString fileURL();
    // Whether saves write at all: the file's switch (RegistryFile::persist).
    static inline bool& persist = RegistryFile::persist;
    // True when the bytes decode completely as a projects file.
    static bool readable(const QByteArray& bytes);

    // Reads projects.json anew, dropping what is in memory.
    void reload();
    // Replaces every project and task at once, saving like any change (the self test puts
    // the store back with it).
    void restore(const Snapshot& snapshot);
    // Hands a copy of the records to the serial writer and returns at once; a failure
    // reaches `lastError` (and `changed`) later, on the main thread, and takes back every
    // change not yet on disk.
    void save();
    // Told whether what was in memory when asked is in projects.json: the empty text when it
    // is, else the German reason why not.
    using SaveDone = RegistryFile::SaveDone;
    // Calls `done` on the main thread once every change made so far is on disk, or its save
    // failed: at once when no save is on its way. Changes made meanwhile share the next save.
    void whenSaved(SaveDone done);

    const QList<Project>& projects() const { return registry.projects(); }
    const QList<PipelineTask>& tasks() const { return registry.tasks(); }
    const QHash<QUuid, GitInfo>& git() const { return gitStatus.all(); }
    QList<Project> activeProjects() const;
    QList<PipelineTask> activeTasks() const;

    // False while projects.json exists but could not be read or set aside: then nothing is
    // saved over it, and `lastError` says why.
    bool canSave() const { return file.canSave(); }
    // German description of the last load or save failure; empty when all is well.
    const QString& lastError() const { return file.lastError(); }

    std::optional<Project> project(const std::optional<QUuid>& id) const;
    // The registered project whose folder is `path` or contains it; the deepest one wins.
    // Paths compare as texts under Unicode canonical equivalence, a trailing "/" ignored.
    std::optional<Project> projectForPath(const QString& path) const;
    std::optional<PipelineTask> task(const QUuid& id) const;
    // The one task whose id begins with `prefix` (any case), in any project.
    using PrefixMatch = ProjectRegistry::PrefixMatch;
    PrefixMatch taskWithPrefix(const QString& prefix) const;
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
    // The first commit of a repository without one, asked for on the project page.
    void commitEverything(const Project& project);

    // Build steps of a web project.
    std::optional<PipelineTask> stepTask(const Project& project, BuildStep step) const;
    QList<PipelineTask> createSteps(const Project& project);
    std::optional<PipelineTask> nextStep(const Project& project) const;
    // The first task of each build step of one project, in step order; null where none exists.
    using StepTasks = BuildStepTasks::Slots;
    // Notes a step task in its slot unless an earlier one holds it; other tasks are ignored.
    static void noteStep(StepTasks& steps, const PipelineTask& task);
    // The first step task still waiting to start; none while a step runs or is in review.
    static const PipelineTask* nextStep(const StepTasks& steps);

    // Instruction files.
    static inline constexpr QLatin1String agentsMarkStart = AgentInstructions::markStart;
    // Adds the block that sends `codex` to CLAUDE.md to the folder's AGENTS.md, once; false,
    // with a German reason in `error`, when AGENTS.md could not be written.
    static bool writeAgentsPointer(const QString& folder, QString* error = nullptr);
    // The first CLAUDE.md of a new project.
    static QString claudeMd(const QString& name, const QString& goal);

    // Sends the task back to its agent with feedback.
    void rework(const PipelineTask& task, const QString& feedback);
    // Accepts a task in review; the next build step when one was started.
    std::optional<PipelineTask> accept(const QUuid& taskId);

    // Services of layers that live elsewhere, filled in by them or by start-up.
    using Upcalls = StoreUpcalls;
    Upcalls upcalls;

    // The runs of tasks on their agents and their live sessions.
    TaskRunner& runner() { return runs; }
    const TaskRunner& runner() const { return runs; }

    // Lets the agent resolver find projects in this store.
    void answerProjectLookups();

    // One action of the command-line tool (`nubrik2`) on the store; `answer` gets the answer
    // as JSON text. An action that changes the store answers once the save holding its change
    // is on disk, and with the German reason instead when that save failed; the others answer
    // at once. The request's "action" names it, "cwd" is the calling folder. Main thread only.
    using Answer = ApiAnswers::Answer;
    void api(const QJsonObject& request, const Answer& answer);

signals:
    void changed();

private:
    ProjectStore();
    void load();

    RegistryFile file;
    ProjectRegistry registry;
    GitStatusCache gitStatus;
    BuildStepTasks steps;
    TaskRunner runs;
    PipelineMoves moves;
    Rework reworker;
    ProjectSetup setup;
    ApiAnswers answers;
};
