#pragma once
#include "records/Agent.h"
#include "agents/AgentRun.h"
#include "records/BuildStep.h"
#include "projects/GitInfo.h"
#include "projects/ChunkedTaskList.h"
#include "projects/RegistryEncoder.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class AgentSession;

// The one owner of all projects and tasks, kept in ~/.nubrik2/projects.json and rewritten
// atomically after every change by the serial writer thread. Lives on the main thread.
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
    // Replaces every project and task at once, saving like any change (the self test puts
    // the store back with it).
    void restore(const Snapshot& snapshot);
    // Hands a copy of the records to the serial writer and returns at once; a failure
    // reaches `lastError` (and `changed`) later, on the main thread.
    void save();
    // Told whether what was in memory when asked is in projects.json: the empty text when it
    // is, else the German reason why not.
    using SaveDone = std::function<void(const QString& failure)>;
    // Calls `done` on the main thread once every change made so far is on disk, or its save
    // failed: at once when no save is on its way. Changes made meanwhile share the next save.
    void whenSaved(SaveDone done);

    const QList<Project>& projects() const { return projectList; }
    const QList<PipelineTask>& tasks() const { return taskChunks.list(); }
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
    // The one task whose id begins with `prefix` (any case), in any project.
    struct PrefixMatch {
        std::optional<PipelineTask> task;
        bool ambiguous = false; // more than one task fits: none is chosen
    };
    PrefixMatch taskWithPrefix(const QString& prefix) const;
    static inline const QString ambiguousTaskId =
        QStringLiteral("Die Aufgaben-ID ist mehrdeutig – bitte mehr Zeichen angeben.");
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
    // The first task of each build step of one project, in step order; null where none exists.
    using StepTasks = std::array<const PipelineTask*, 4>;
    // Notes a step task in its slot unless an earlier one holds it; other tasks are ignored.
    static void noteStep(StepTasks& steps, const PipelineTask& task);
    // The first step task still waiting to start; none while a step runs or is in review.
    static const PipelineTask* nextStep(const StepTasks& steps);

    // Instruction files.
    static inline constexpr QLatin1String agentsMarkStart{"<!-- nubrik:projekt -->"};
    static inline constexpr QLatin1String agentsMarkEnd{"<!-- /nubrik:projekt -->"};
    // Adds the block that sends `codex` to CLAUDE.md to the folder's AGENTS.md, once; false,
    // with a German reason in `error`, when AGENTS.md could not be written.
    static bool writeAgentsPointer(const QString& folder, QString* error = nullptr);
    // The first CLAUDE.md of a new project.
    static QString claudeMd(const QString& name, const QString& goal);

    // Requests from other screens to open a project's briefing or design-drafts sheet.
    const std::optional<QUuid>& briefingFor() const { return briefingRequest; }
    void setBriefingFor(const std::optional<QUuid>& projectId);
    const std::optional<QUuid>& draftsFor() const { return draftsRequest; }
    void setDraftsFor(const std::optional<QUuid>& projectId);
    // When each task was last started; neither published nor stored.
    QHash<QUuid, QDateTime> pendingStart;

    // Task lifecycle: how a task moves as agents start, hand in, fail, are sent back or accepted.

    // What a background run still recorded as running at launch tells about its task.
    struct InterruptedRun {
        std::optional<QUuid> taskID;
        std::optional<QString> sessionID;
    };

    // Services of layers that live elsewhere, filled in by them or by start-up. A link left
    // empty does nothing, finds nothing or answers "no".
    struct Links {
        // Posts a desktop notification; `sound` asks for the urgent sound.
        std::function<void(const QString& title, const QString& body, bool sound)> notify;
        // The live session with that id, ended ones included; nullptr when none is known.
        std::function<AgentSession*(const QString& id)> session;
        // The quality gate, started after every normal hand-in.
        std::function<void(const PipelineTask&)> afterHandIn;
        // Resumes session `resume` headless with the options; false when background runs are off.
        std::function<bool(Agent, const QString& folder, const AgentRun::Options&, const QString& resume)> resumeInBackground;
        // Stops the running background run of the task; false when none runs.
        std::function<bool(const QUuid& taskID)> stopRun;
        // Learns the client's preferences from a feedback text.
        std::function<void(const QString& feedback, const Project&)> learn;
        // Whether design drafts should be offered before the design step, and making them.
        std::function<bool(const Project&)> draftsWanted;
        std::function<void(const Project&)> generateDrafts;
    };
    Links links;

    // Starts the task on `agent` (else its resolved agent) with `prompt` (else its task prompt);
    // true when the agent was started. A refused start leaves the task as it was.
    bool run(const PipelineTask& task, std::optional<Agent> agent = std::nullopt,
             const std::optional<QString>& prompt = std::nullopt);
    // Starts like `run`; nothing when the agent was started, else the German reason why not.
    std::optional<QString> runRefused(const PipelineTask& task, std::optional<Agent> agent = std::nullopt,
                                      const std::optional<QString>& prompt = std::nullopt);
    // Takes the agent's hand-in of a running task: review, or back to ready on an agent error.
    void finish(const PipelineTask& task, const std::optional<QString>& text);
    // Puts a running task back to ready with a comment saying why, and tells the user.
    void aborted(const PipelineTask& task, const QString& reason);
    // Puts back the tasks of runs that the last quit interrupted.
    void recoverInterrupted(const QList<InterruptedRun>& runs);
    // Sends the task back to its agent with feedback.
    void rework(const PipelineTask& task, const QString& feedback);
    // Accepts a task in review; the next build step when one was started.
    std::optional<PipelineTask> accept(const QUuid& taskId);
    // Links the session to the running task whose id begins with `taskPrefix` (any case).
    void link(const QString& taskPrefix, const QString& sessionID);
    // A session started in `cwd`: refresh its project's git state, link a fresh Codex session.
    void sessionSeen(const QString& sessionID, const QString& cwd, Agent agent);
    // The session finished: its running task is handed in with the last message.
    void sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage);
    // The first task whose session id is exactly `sessionID`.
    std::optional<PipelineTask> taskForSession(const QString& sessionID) const;
    // Lets the agent resolver find projects in this store.
    void answerProjectLookups();

    // One action of the command-line tool (`nubrik2`) on the store; `answer` gets the answer
    // as JSON text. An action that changes the store answers once the save holding its change
    // is on disk, and with the German reason instead when that save failed; the others answer
    // at once. The request's "action" names it, "cwd" is the calling folder. Main thread only.
    using Answer = std::function<void(const QString& body)>;
    void api(const QJsonObject& request, const Answer& answer);

signals:
    void changed();

private:
    ProjectStore();
    void load();
    void setAside(const QByteArray& bytes, const QString& why);
    void fail(const QString& message, bool fromSave);
    void saved(const QString& why);
    static QString saveFailure(const QString& why);
    void tellSaved(quint64 generation, const QString& failure);
    void changedAndSaved();
    Project registerProject(const QString& name, const QString& path, const QString& goal, bool refresh);
    void finishCreation(const QUuid& projectId);

    QList<Project> projectList;
    ChunkedTaskList taskChunks;
    // Shared with the saves still waiting in the writer, which use it one after the other.
    std::shared_ptr<RegistryEncoder> encoder = std::make_shared<RegistryEncoder>();
    QHash<QUuid, GitInfo> gitInfo;
    std::optional<QUuid> briefingRequest;
    std::optional<QUuid> draftsRequest;
    bool readOnly = false;
    QString error;
    bool errorFromSave = false;
    // Counts loads, so that answers of saves from before the last one are ignored.
    quint64 loads = 0;
    // Saves handed to the writer, and the newest of them that is over (written or failed);
    // a save the writer replaced by a newer one is over with that one.
    quint64 savesAsked = 0;
    quint64 savesOver = 0;
    struct SaveWaiter {
        quint64 generation;
        SaveDone done;
    };
    QList<SaveWaiter> saveWaiters;
};
