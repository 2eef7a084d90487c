#pragma once
#include "projects/GitStatusCache.h"
#include "projects/ProjectRegistry.h"
#include "projects/StoreUpcalls.h"
#include "records/Agent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// Runs of tasks: starting one on its agent, linking the agent's session to it, taking its
// hand-in, and putting it back when the run fails or a quit interrupted it.
class TaskRunner {
public:
    // What a background run still recorded as running at launch tells about its task.
    struct InterruptedRun {
        std::optional<QUuid> taskID;
        std::optional<QString> sessionID;
    };

    TaskRunner(ProjectRegistry& registry, GitStatusCache& git, const StoreUpcalls& upcalls);

    // The time starts are noted at and sessions seen at; empty (the system's) unless a test sets one.
    static std::function<QDateTime()>& clock();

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
    // Links the session to the running task whose id begins with `taskPrefix` (any case).
    void link(const QString& taskPrefix, const QString& sessionID);
    // A session started in `cwd`: refresh its project's git state, link a fresh Codex session.
    void sessionSeen(const QString& sessionID, const QString& cwd, Agent agent);
    // The session finished: its running task is handed in with the last message.
    void sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage);
    // The first task whose session id is exactly `sessionID`.
    std::optional<PipelineTask> taskForSession(const QString& sessionID) const;
    // When `run` last started each task whose session is not linked yet; neither published nor stored.
    const QHash<QUuid, QDateTime>& pendingStart() const { return startTimes; }

private:
    static QDateTime now();

    ProjectRegistry& registry;
    GitStatusCache& git;
    const StoreUpcalls& upcalls;
    QHash<QUuid, QDateTime> startTimes;
};
