/*
 * Sends a task back to work with feedback. sendBack first stores the feedback in the registry,
 * then picks a route: a task without a usable session id is run afresh, while one with a session
 * is set to running and offered to its live terminal. If that terminal cannot be reached, the
 * resume step tries a background run and then a new window, and moves the task back to its earlier
 * stage when neither starts.
 */
#include "projects/Rework.h"
#include "agents/AgentCheck.h"
#include "agents/AgentSession.h"
#include "platform/Clipboard.h"

namespace {
// Feedback that begins with exactly this text is passed to the model choice as automatic, so texts
// built elsewhere must keep the same opening.
const QString kAutomaticFeedback = QStringLiteral("Automatische Qualitätsprüfung");

AgentSession* liveSession(const StoreUpcalls& upcalls, const QString& id)
{
    return upcalls.session ? upcalls.session(id) : nullptr;
}

// Puts the feedback on the clipboard when the session's own terminal could be brought to the
// front; `otherwise` runs when it could not.
void offerForPasting(const StoreUpcalls& upcalls, const AgentSession* session, const QString& feedback,
                     const std::function<void()>& otherwise)
{
    const auto& focus = AgentRun::upcalls().focusTerminal;
    if (!session || session->state == SessionState::ended || !session->tty || !Clipboard::shared() || !focus) {
        otherwise();
        return;
    }
    // The answer may come after this function has returned, so the callback holds copies and asks
    // for the clipboard again instead of keeping the pointer checked above.
    focus(*session->tty, [notify = upcalls.notify, feedback, otherwise](bool shown) {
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

Rework::Rework(ProjectRegistry& registry, TaskRunner& runner, PipelineMoves& moves, const StoreUpcalls& upcalls)
    : registry(registry)
    , runner(runner)
    , moves(moves)
    , upcalls(upcalls)
{
}

void Rework::sendBack(const PipelineTask& given, const QString& feedback)
{
    // The registry's record wins over the caller's copy, so that the update below does not
    // overwrite newer changes with old values.
    PipelineTask task = registry.task(given.id).value_or(given);
    const auto project = registry.project(task.projectID);
    if (!project)
        return;
    task.feedback.append(feedback);
    // A session id unfit for a command line cannot be resumed: the task starts afresh.
    if (!task.sessionID || !AgentRun::isSessionID(*task.sessionID)) {
        registry.update(task);
        runner.run(task);
        return;
    }
    const QString sessionID = *task.sessionID;
    const AgentSession* session = liveSession(upcalls, sessionID);
    // The first agent known wins: the task's own, then the live session's, then the project's,
    // then the standard one.
    const Agent agent = task.agent ? *task.agent : session ? session->agent : project->agent.value_or(standardAgent());
    const Stage before = task.stage;
    task.stage = Stage::running;
    registry.update(task);
    // Runs at once or after the terminal's answer, so everything but this object is captured by
    // value; this object must outlive that answer.
    const auto resume = [this, project = *project, taskId = task.id, step = task.step, agent, before, sessionID,
                         feedback] {
        if (upcalls.learn)
            upcalls.learn(feedback, project);
        bool resumed = false;
        if (AgentCheck::ensure(agent)) {
            const auto owner = runner.taskForSession(sessionID);
            AgentRun::Options options;
            options.prompt = feedback;
            options.model = AgentRun::model(agent, project, step, feedback.startsWith(kAutomaticFeedback));
            options.permissionMode = owner ? owner->permissionMode : std::nullopt;
            options.taskID = owner ? std::optional(owner->id) : std::nullopt;
            const auto& window = AgentRun::upcalls().runInNewWindow;
            // Empty feedback gives a background run no prompt, so it goes straight to the window,
            // as does a background run that was declined.
            if (!feedback.isEmpty() && upcalls.resumeInBackground
                && upcalls.resumeInBackground(agent, project.path, options, sessionID)) {
                resumed = true;
            } else if (const auto line = AgentRun::resumeCommand(agent, sessionID, feedback); window && line) {
                window(project.path, *line);
                resumed = true;
            }
        }
        // Also reached when the agent check fails: the task must not stay in running with nothing
        // working on it.
        if (!resumed)
            moves.move(taskId, before);
    };
    offerForPasting(upcalls, session, feedback, resume);
}
