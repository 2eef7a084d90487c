/*
 * Moves a task between ready, running and review while an agent works on it. runRefused marks the
 * task running before it launches the agent and undoes that when the launch fails; link and
 * sessionSeen attach a session id, and sessionStopped finds the task by that id and passes it to
 * finish. From there it goes to review with its result, or through aborted back to ready when the
 * text is an agent error. The registry holds the tasks, so a change is made on a copy and written
 * back with update, while start times are kept here beside it.
 */
#include "projects/TaskRunner.h"
#include "agents/AgentCheck.h"
#include "agents/AgentResolver.h"
#include "agents/AgentStreamParser.h"
#include "core/Text.h"
#include "core/UuidText.h"
#include "projects/AgentContext.h"
#include "projects/ProjectRoot.h"

#include <algorithm>

namespace {
// Hand-ins that begin so are the agent failing, not work done.
const QStringList kAgentErrorPrefixes{QStringLiteral("API Error"), QStringLiteral("Not logged in"),
                                      QStringLiteral("Invalid API key"),
                                      QStringLiteral("Claude usage limit reached")};
// A Codex session that starts later than this after its task is not linked by folder.
constexpr qint64 kCodexLinkWindowMs = 180 * 1000;
// Both limits apply to the friendly error text alone; the German words around it come on top.
constexpr int kCommentReasonLimit = 200;
constexpr int kNotificationLimit = 120;

// Trimming lets a message with leading blanks or line breaks still match, but the prefix has to
// open the text: "\nAPI Error: 500" counts, "Got an API Error" does not. A missing text is no
// error, so such a hand-in goes to review without a result.
bool isAgentError(const std::optional<QString>& text)
{
    if (!text)
        return false;
    const QString trimmed = text->trimmed();
    return std::any_of(kAgentErrorPrefixes.begin(), kAgentErrorPrefixes.end(),
                       [&](const QString& prefix) { return trimmed.startsWith(prefix); });
}

std::optional<QString> worktreeName(Agent agent, const PipelineTask& task)
{
    if (agent != Agent::claude || !task.useWorktree)
        return std::nullopt;
    return Text::nonEmpty(ProjectRoot::slug(task.title));
}
}

// The three arguments are kept as references and have to outlive the runner.
TaskRunner::TaskRunner(ProjectRegistry& registry, GitStatusCache& git, const StoreUpcalls& upcalls)
    : registry(registry)
    , git(git)
    , upcalls(upcalls)
{
}

std::function<QDateTime()>& TaskRunner::clock()
{
    // One clock serves all runners; returning it by reference lets a caller assign a new one.
    static std::function<QDateTime()> set;
    return set;
}

QDateTime TaskRunner::now()
{
    return clock() ? clock()() : QDateTime::currentDateTimeUtc();
}

// MARK: Start

bool TaskRunner::run(const PipelineTask& task, std::optional<Agent> agent, const std::optional<QString>& prompt)
{
    return !runRefused(task, agent, prompt);
}

std::optional<QString> TaskRunner::runRefused(const PipelineTask& task, std::optional<Agent> agent,
                                              const std::optional<QString>& prompt)
{
    const auto project = registry.project(task.projectID);
    if (!project)
        return QStringLiteral("Das Projekt dieser Aufgabe gibt es nicht mehr.");
    const auto stored = registry.task(task.id);
    // The stored stage decides, because the caller's copy may be out of date.
    if (stored && stored->stage == Stage::running)
        return QStringLiteral("Die Aufgabe läuft bereits.");
    const Agent chosen = agent.value_or(AgentResolver::agent(task));
    if (!AgentCheck::ensure(chosen))
        return label(chosen)
            + QStringLiteral(" ist auf diesem Rechner nicht installiert. NUBRIK zeigt den Einrichtungs-Assistenten.");

    // Starting from the stored task keeps changes made since the caller took its copy, which is
    // used only when the registry does not know the id.
    const PipelineTask before = stored.value_or(task);
    PipelineTask started = before;
    started.agent = chosen;
    // Claude gets its session id up front, so the session can be matched from the start. For
    // another agent an id left from an earlier run is cleared, because sessionSeen passes over
    // tasks that already have one.
    started.sessionID = chosen == Agent::claude ? std::optional(UuidText::lower(QUuid::createUuid())) : std::nullopt;
    started.stage = Stage::running;
    registry.update(started);
    // Kept so that a failed restart can put the earlier start time back.
    const std::optional<QDateTime> earlierStart =
        startTimes.contains(task.id) ? std::optional(startTimes.value(task.id)) : std::nullopt;
    startTimes.insert(task.id, now());

    AgentContext::prepareFramework(*project);
    AgentRun::Options options;
    // A given prompt replaces the task prompt even when it is empty. The task list passed here
    // already shows this task as running.
    options.prompt = prompt ? *prompt : AgentContext::taskPrompt(started, *project, registry.tasks());
    options.model = AgentRun::model(chosen, *project, started.step, false);
    options.name = started.title;
    options.sessionID = started.sessionID;
    options.permissionMode = started.permissionMode;
    options.worktree = worktreeName(chosen, started);
    options.taskID = started.id;
    if (AgentRun::start(chosen, project->path, options))
        return std::nullopt;

    // Nothing started: the task is as it was, with no session id that no agent ever used.
    if (auto current = registry.task(task.id)) {
        // Only stage, agent and session id are reset, on a fresh copy, so other changes made
        // meanwhile survive. A caller's copy marked running goes to ready; left at running, the
        // task would have no agent and runRefused would refuse the next start.
        current->stage = task.stage == Stage::running ? Stage::ready : task.stage;
        current->agent = before.agent;
        current->sessionID = before.sessionID;
        registry.update(*current);
    }
    if (earlierStart)
        startTimes.insert(task.id, *earlierStart);
    else
        startTimes.remove(task.id);
    return label(chosen)
        + QStringLiteral(" wurde nicht gestartet: derselbe Start lief gerade erst, oder es ist kein Terminal verfügbar.");
}

// MARK: Hand-in and failure

void TaskRunner::finish(const PipelineTask& task, const std::optional<QString>& text)
{
    // Agent errors arrive as an ordinary last message, so they are sorted out before anything is
    // stored as a result.
    if (isAgentError(text)) {
        aborted(task, *text);
        return;
    }
    auto handedIn = registry.task(task.id);
    if (!handedIn)
        return;
    // The stage is not checked here; sessionStopped makes sure the task is running before it
    // calls.
    handedIn->stage = Stage::review;
    handedIn->result = text;
    registry.update(*handedIn);
    if (upcalls.notify)
        upcalls.notify(QStringLiteral("Fertig, wartet auf deine Abnahme"), handedIn->title, false);
    // Comes last, when the registry already holds the task in review with its result.
    if (upcalls.afterHandIn)
        upcalls.afterHandIn(*handedIn);
}

void TaskRunner::aborted(const PipelineTask& task, const QString& reason)
{
    auto stopped = registry.task(task.id);
    // A late failure must not pull a task that is already in review back to ready.
    if (!stopped || stopped->stage != Stage::running)
        return;
    const QString friendly = AgentStreamParser::friendlyError(reason);
    stopped->stage = Stage::ready;
    stopped->addComment(QStringLiteral("Abgebrochen: ") + Text::clip(friendly, kCommentReasonLimit)
                        + QStringLiteral(" Einfach neu starten."));
    registry.update(*stopped);
    if (upcalls.notify)
        upcalls.notify(QStringLiteral("Abgebrochen: ") + stopped->title, Text::clip(friendly, kNotificationLimit), true);
}

void TaskRunner::recoverInterrupted(const QList<InterruptedRun>& runs)
{
    for (const auto& run : runs) {
        if (!run.taskID)
            continue;
        const auto interrupted = registry.task(*run.taskID);
        // A task started again under another session since then is left alone; one whose session
        // only the run knows (codex reports it in its stream) is the run's by its task id.
        const bool sameSession = !interrupted || !interrupted->sessionID || interrupted->sessionID == run.sessionID;
        if (interrupted && interrupted->stage == Stage::running && sameSession)
            aborted(*interrupted, QStringLiteral("Die App wurde während des Laufs beendet."));
    }
}

// MARK: Live sessions

void TaskRunner::link(const QString& taskPrefix, const QString& sessionID)
{
    // The id is used later to resume the session on a command line.
    if (!AgentRun::isSessionID(sessionID))
        return;
    const auto found = registry.taskWithPrefix(taskPrefix).task;
    // A repeated report of the same session ends here without another write; a different id
    // replaces the one held.
    if (!found || found->stage != Stage::running || found->sessionID == sessionID)
        return;
    PipelineTask linked = *found;
    linked.sessionID = sessionID;
    // Once the session is known the task no longer waits for one, so it leaves pendingStart.
    startTimes.remove(linked.id);
    registry.update(linked);
}

void TaskRunner::sessionSeen(const QString& sessionID, const QString& cwd, Agent agent)
{
    const auto project = registry.projectForPath(cwd);
    if (!project)
        return;
    git.refresh(*project);
    // The git refresh above serves sessions of every agent; only Codex needs linking by folder. A
    // session that already has a task must not be given to a second one.
    if (agent != Agent::codex || taskForSession(sessionID))
        return;
    const QDateTime seen = now();
    for (const auto& task : registry.tasks()) {
        if (task.projectID != project->id || task.stage != Stage::running || task.sessionID
            || task.agent != Agent::codex)
            continue;
        // A task without a noted start yields an invalid time and is skipped. With a start at
        // 10:00:00, a session seen at 10:02:59 is linked, one at 10:03:00 is not. The first match
        // in registry order takes the session.
        const QDateTime started = startTimes.value(task.id);
        if (started.isValid() && started.msecsTo(seen) < kCodexLinkWindowMs) {
            const QString id = UuidText::lower(task.id);
            link(id, sessionID);
            return;
        }
    }
}

void TaskRunner::sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage)
{
    const auto stopped = taskForSession(sessionID);
    if (stopped && stopped->stage == Stage::running)
        finish(*stopped, lastMessage);
}

std::optional<PipelineTask> TaskRunner::taskForSession(const QString& sessionID) const
{
    // Without this an empty id would match a task that stores an empty string.
    if (sessionID.isEmpty())
        return std::nullopt;
    for (const auto& task : registry.tasks())
        if (task.sessionID == sessionID)
            return task;
    return std::nullopt;
}
