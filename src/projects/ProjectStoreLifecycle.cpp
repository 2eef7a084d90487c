/*
 * Takes a task from its start through hand-in and review to acceptance, by changing its stage and
 * starting or resuming agents. A start marks the task as running before the agent is launched and
 * undoes that when the launch fails. When a session stops, its task is found by session id and
 * goes to review, or back to ready when the last message is an agent error. Rework sends feedback
 * to the same session where possible; acceptance may start the next build step. `pendingStart`
 * keeps start times, by which a codex session seen later is matched to its task.
 */
#include "ProjectStore.h"
#include "agents/AgentCheck.h"
#include "agents/AgentResolver.h"
#include "agents/AgentStreamParser.h"
#include "core/Text.h"
#include "core/UuidText.h"
#include "projects/Critic.h"
#include "platform/Clipboard.h"
#include "projects/AgentContext.h"
#include "projects/ProjectRoot.h"
#include "agents/AgentSession.h"

#include <algorithm>

namespace {
// Hand-ins that begin so are the agent failing, not work done.
const QStringList kAgentErrorPrefixes{QStringLiteral("API Error"), QStringLiteral("Not logged in"),
                                      QStringLiteral("Invalid API key"),
                                      QStringLiteral("Claude usage limit reached")};
// Feedback that begins with this text passes true as the last argument of `AgentRun::model`, where
// a first start passes false. Whatever writes such feedback must keep this beginning.
const QString kAutomaticFeedback = QStringLiteral("Automatische Qualitätsprüfung");
// A Codex session that starts later than this after its task is not linked by folder.
constexpr qint64 kCodexLinkWindowMs = 180 * 1000;
constexpr int kCommentReasonLimit = 200;
constexpr int kNotificationLimit = 120;

// Only the beginning counts, after trimming and with exact case, so a report that mentions "API
// Error" further down is still a hand-in. No text at all is no error either.
bool isAgentError(const std::optional<QString>& text)
{
    if (!text)
        return false;
    const QString trimmed = text->trimmed();
    return std::any_of(kAgentErrorPrefixes.begin(), kAgentErrorPrefixes.end(),
                       [&](const QString& prefix) { return trimmed.startsWith(prefix); });
}

// Only claude runs get a worktree name, and only when the task asks for one: the title "Fix:
// Login" gives "fix-login".
std::optional<QString> worktreeName(Agent agent, const PipelineTask& task)
{
    if (agent != Agent::claude || !task.useWorktree)
        return std::nullopt;
    return Text::nonEmpty(ProjectRoot::slug(task.title));
}

bool hasComment(const PipelineTask& task, const QString& text)
{
    // `value_or` returns a temporary list; binding it to a const reference keeps it alive for the
    // search.
    const auto& comments = task.comments.value_or(QList<TaskComment>{});
    return std::any_of(comments.begin(), comments.end(), [&](const TaskComment& c) { return c.text == text; });
}
}

void ProjectStore::answerProjectLookups()
{
    AgentResolver::projectLookup() = [this](const QUuid& id) { return project(id); };
}

// MARK: Start

bool ProjectStore::run(const PipelineTask& task, std::optional<Agent> agent, const std::optional<QString>& prompt)
{
    // An absent reason means the agent was started.
    return !runRefused(task, agent, prompt);
}

// Returns nothing on success, else the German reason. The project, the stage and the installed
// agent are checked before anything is changed, so a refusal there leaves the task untouched.
std::optional<QString> ProjectStore::runRefused(const PipelineTask& task, std::optional<Agent> agent,
                                                const std::optional<QString>& prompt)
{
    const auto project = this->project(task.projectID);
    if (!project)
        return QStringLiteral("Das Projekt dieser Aufgabe gibt es nicht mehr.");
    // The stored record decides, since the caller's copy may be older than a start made meanwhile.
    const auto stored = this->task(task.id);
    if (stored && stored->stage == Stage::running)
        return QStringLiteral("Die Aufgabe läuft bereits.");
    const Agent chosen = agent.value_or(AgentResolver::agent(task));
    if (!AgentCheck::ensure(chosen))
        return label(chosen)
            + QStringLiteral(" ist auf diesem Rechner nicht installiert. NUBRIK zeigt den Einrichtungs-Assistenten.");

    const PipelineTask before = stored.value_or(task);
    PipelineTask started = before;
    started.agent = chosen;
    // Claude is told its session id up front, a new one for each start. Other agents begin without
    // one and get it later through `link`.
    started.sessionID = chosen == Agent::claude ? std::optional(UuidText::lower(QUuid::createUuid())) : std::nullopt;
    started.stage = Stage::running;
    // Stored before the launch because `link` and `sessionStopped` act only on running tasks; an
    // early report from the agent would otherwise be lost.
    update(started);
    // Kept so that a failed launch can put back the earlier start time, or the absence of one.
    const std::optional<QDateTime> earlierStart =
        pendingStart.contains(task.id) ? std::optional(pendingStart.value(task.id)) : std::nullopt;
    pendingStart.insert(task.id, QDateTime::currentDateTimeUtc());

    AgentContext::prepareFramework(*project);
    AgentRun::Options options;
    // A given prompt replaces the built one entirely, even when it is empty.
    options.prompt = prompt ? *prompt : AgentContext::taskPrompt(started, *project, tasks());
    options.model = AgentRun::model(chosen, *project, started.step, false);
    options.name = started.title;
    options.sessionID = started.sessionID;
    options.permissionMode = started.permissionMode;
    options.worktree = worktreeName(chosen, started);
    options.taskID = started.id;
    if (AgentRun::start(chosen, project->path, options))
        return std::nullopt;

    // Nothing started: the task is as it was, with no session id that no agent ever used.
    if (auto current = this->task(task.id)) {
        // A task from the backlog returns to the backlog. A caller's copy that says running
        // becomes ready, as no agent was started for it.
        current->stage = task.stage == Stage::running ? Stage::ready : task.stage;
        current->agent = before.agent;
        current->sessionID = before.sessionID;
        update(*current);
    }
    if (earlierStart)
        pendingStart.insert(task.id, *earlierStart);
    else
        pendingStart.remove(task.id);
    return label(chosen)
        + QStringLiteral(" wurde nicht gestartet: derselbe Start lief gerade erst, oder es ist kein Terminal verfügbar.");
}

// MARK: Hand-in and failure

void ProjectStore::finish(const PipelineTask& task, const std::optional<QString>& text)
{
    // Checked first, so that an agent's error message never lands in review as a result.
    if (isAgentError(text)) {
        aborted(task, *text);
        return;
    }
    // Works on the stored task, not the caller's copy; one removed meanwhile is dropped without a
    // notification.
    auto handedIn = this->task(task.id);
    if (!handedIn)
        return;
    handedIn->stage = Stage::review;
    handedIn->result = text;
    // Saved before the notification and the hand-in hook, so both find the task already in review.
    update(*handedIn);
    if (links.notify)
        links.notify(QStringLiteral("Fertig, wartet auf deine Abnahme"), handedIn->title, false);
    if (links.afterHandIn)
        links.afterHandIn(*handedIn);
}

void ProjectStore::aborted(const PipelineTask& task, const QString& reason)
{
    auto stopped = this->task(task.id);
    // A late failure must not pull a task out of review or done, so only a running one is set
    // back.
    if (!stopped || stopped->stage != Stage::running)
        return;
    const QString friendly = AgentStreamParser::friendlyError(reason);
    stopped->stage = Stage::ready;
    // The same reason is kept longer in the comment than in the notification, 200 against 120.
    stopped->addComment(QStringLiteral("Abgebrochen: ") + Text::clip(friendly, kCommentReasonLimit)
                        + QStringLiteral(" Einfach neu starten."));
    update(*stopped);
    if (links.notify)
        links.notify(QStringLiteral("Abgebrochen: ") + stopped->title, Text::clip(friendly, kNotificationLimit), true);
}

void ProjectStore::recoverInterrupted(const QList<InterruptedRun>& runs)
{
    for (const auto& run : runs) {
        if (!run.taskID)
            continue;
        const auto interrupted = task(*run.taskID);
        // A task started again under another session since then is left alone; one whose session
        // only the run knows (codex reports it in its stream) is the run's by its task id.
        const bool sameSession = !interrupted || !interrupted->sessionID || interrupted->sessionID == run.sessionID;
        if (interrupted && interrupted->stage == Stage::running && sameSession)
            aborted(*interrupted, QStringLiteral("Die App wurde während des Laufs beendet."));
    }
}

// MARK: Rework

namespace {
AgentSession* liveSession(const ProjectStore::Links& links, const QString& id)
{
    return links.session ? links.session(id) : nullptr;
}

// Puts the feedback on the clipboard when the session's own terminal could be brought to the
// front; `otherwise` runs when it could not.
void offerForPasting(const ProjectStore::Links& links, const AgentSession* session, const QString& feedback,
                     const std::function<void()>& otherwise)
{
    const auto& focus = AgentRun::links().focusTerminal;
    // Each piece is needed for pasting: a session not yet ended, its terminal, the clipboard and a
    // way to focus. If one is missing, `otherwise` runs at once.
    if (!session || session->state == SessionState::ended || !session->tty || !Clipboard::shared() || !focus) {
        otherwise();
        return;
    }
    // The answer may come later, so `notify`, the feedback and `otherwise` are captured as copies
    // and the clipboard is fetched anew.
    focus(*session->tty, [notify = links.notify, feedback, otherwise](bool shown) {
        Clipboard* clipboard = Clipboard::shared();
        if (!shown || !clipboard) {
            otherwise();
            return;
        }
        clipboard->setText(feedback);
        if (notify)
            notify(QStringLiteral("Feedback kopiert"),
                   QStringLiteral("In das Terminal einfügen (Strg+Umschalt+V) und Enter drücken."), false);
    });
}
}

// Without a usable session id the task starts afresh. With one, the feedback is offered for
// pasting into the live terminal, and the session is resumed only when that is not possible.
void ProjectStore::rework(const PipelineTask& given, const QString& feedback)
{
    PipelineTask task = this->task(given.id).value_or(given);
    const auto project = this->project(task.projectID);
    if (!project)
        return;
    task.feedback.append(feedback);
    // A session id unfit for a command line cannot be resumed: the task starts afresh.
    if (!task.sessionID || !AgentRun::isSessionID(*task.sessionID)) {
        // Saved before `run`, which reads the task from the store again and builds the prompt from
        // that record; the new feedback would be missing otherwise.
        update(task);
        run(task);
        return;
    }
    const QString sessionID = *task.sessionID;
    const AgentSession* session = liveSession(links, sessionID);
    // The task's own agent comes first, then that of the live session, then the project's, then
    // the standard one.
    const Agent agent = task.agent ? *task.agent : session ? session->agent : project->agent.value_or(standardAgent());
    // Remembered so that the task can go back, to review for instance, when the session cannot be
    // resumed.
    const Stage before = task.stage;
    task.stage = Stage::running;
    update(task);
    // Holds copies because it may run after this method has returned, when the local task and
    // project are gone.
    const auto resume = [this, project = *project, taskId = task.id, step = task.step, agent, before, sessionID,
                         feedback] {
        if (links.learn)
            links.learn(feedback, project);
        bool resumed = false;
        if (AgentCheck::ensure(agent)) {
            // Looked up at the time of resuming, so the current permission mode is used. If no
            // task has the session any more, the run gets neither mode nor task id.
            const auto owner = taskForSession(sessionID);
            AgentRun::Options options;
            options.prompt = feedback;
            options.model = AgentRun::model(agent, project, step, feedback.startsWith(kAutomaticFeedback));
            options.permissionMode = owner ? owner->permissionMode : std::nullopt;
            options.taskID = owner ? std::optional(owner->id) : std::nullopt;
            const auto& window = AgentRun::links().runInNewWindow;
            // The background is tried first, but only with feedback to send; otherwise a new
            // window opens, provided a resume command can be built.
            if (!feedback.isEmpty() && links.resumeInBackground
                && links.resumeInBackground(agent, project.path, options, sessionID)) {
                resumed = true;
            } else if (const auto line = AgentRun::resumeCommand(agent, sessionID, feedback); window && line) {
                window(project.path, *line);
                resumed = true;
            }
        }
        if (!resumed)
            move(taskId, before);
    };
    offerForPasting(links, session, feedback, resume);
}

// MARK: Accept

std::optional<PipelineTask> ProjectStore::accept(const QUuid& taskId)
{
    // Accepting the same task twice does nothing the second time, as it is no longer in review.
    const auto accepted = task(taskId);
    if (!accepted || accepted->stage != Stage::review)
        return std::nullopt;
    // Must come before `nextStep`, which returns none as long as this step is still in review.
    move(taskId, Stage::done);
    if (!accepted->step)
        return std::nullopt;
    const auto project = this->project(accepted->projectID);
    if (!project)
        return std::nullopt;
    auto next = nextStep(*project);
    if (!next)
        return std::nullopt;
    // Open flaws of the accepted step travel on as a comment to the next one; the exact-text check
    // keeps the same comment from being added twice.
    if (const auto flaws = Critic::openFlaws(*accepted); flaws && !hasComment(*next, *flaws)) {
        comment(next->id, *flaws);
        // `comment` changed the stored task, not this copy.
        next = task(next->id);
    }
    // When drafts are wanted, the design step waits for them: no agent is started and the caller
    // gets no next task.
    if (next->step == BuildStep::design && links.draftsWanted && links.draftsWanted(*project)) {
        setDraftsFor(project->id);
        if (links.generateDrafts)
            links.generateDrafts(*project);
        return std::nullopt;
    }
    if (!run(*next))
        return std::nullopt;
    // Read again so that the caller sees the stage, agent and session id set by the start.
    return task(next->id);
}

// MARK: Live sessions

void ProjectStore::link(const QString& taskPrefix, const QString& sessionID)
{
    // The id is used later to resume the session on a command line.
    if (!AgentRun::isSessionID(sessionID))
        return;
    const auto found = taskWithPrefix(taskPrefix).task;
    // A repeated report of the same session changes nothing and causes no save.
    if (!found || found->stage != Stage::running || found->sessionID == sessionID)
        return;
    PipelineTask linked = *found;
    linked.sessionID = sessionID;
    // The task has its session now, so its start time is no longer needed for matching.
    pendingStart.remove(linked.id);
    update(linked);
}

void ProjectStore::sessionSeen(const QString& sessionID, const QString& cwd, Agent agent)
{
    const auto project = projectForPath(cwd);
    if (!project)
        return;
    refreshGit(*project);
    // The git status is refreshed for every agent, but linking by folder is for codex only, and a
    // session that already belongs to a task is not given to a second one.
    if (agent != Agent::codex || taskForSession(sessionID))
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Takes the first running codex task of this project that has no session yet and started
    // recently enough.
    for (const auto& task : tasks()) {
        if (task.projectID != project->id || task.stage != Stage::running || task.sessionID
            || task.agent != Agent::codex)
            continue;
        // A task without an entry yields an invalid time and is passed over.
        const QDateTime started = pendingStart.value(task.id);
        // With a start at 12:00:00, a session seen at 12:02:59 is linked (179000 ms), one at
        // 12:03:00 is not.
        if (started.isValid() && started.msecsTo(now) < kCodexLinkWindowMs) {
            const QString id = UuidText::lower(task.id);
            // `link` changes the tasks this loop walks over, so the id is copied out first and the
            // loop is left right after.
            link(id, sessionID);
            return;
        }
    }
}

void ProjectStore::sessionStopped(const QString& sessionID, const std::optional<QString>& lastMessage)
{
    const auto stopped = taskForSession(sessionID);
    // A session can stop after its task was moved on; only a running task takes the message as its
    // hand-in.
    if (stopped && stopped->stage == Stage::running)
        finish(*stopped, lastMessage);
}

std::optional<PipelineTask> ProjectStore::taskForSession(const QString& sessionID) const
{
    if (sessionID.isEmpty())
        return std::nullopt;
    // A task without a session id equals no text, so it never matches.
    for (const auto& task : tasks())
        if (task.sessionID == sessionID)
            return task;
    return std::nullopt;
}
