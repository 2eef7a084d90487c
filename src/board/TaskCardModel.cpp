/*
 * Works out what a task card shows and what its menu offers, from the task, its optional live
 * session and whether a background run exists. facts() gathers the display values in one
 * comparable struct, drawing on statusText() and stageAction(); menu() builds the entries, and the
 * functions at the end carry out those that need no screen. Many tasks have no session id, so
 * whatever needs one checks for it first.
 */
#include "TaskCardModel.h"
#include "agents/AgentCheck.h"
#include "agents/AgentRun.h"
#include "runs/Handoff.h"
#include "agents/Karvex.h"
#include "agents/TerminalControl.h"
#include "core/AppEvents.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"

TaskCardModel::Facts TaskCardModel::facts(const PipelineTask& task, bool showProject, const ProjectStore& store,
                                          const AgentSession* session, bool hasRun, const Karvex& karvex)
{
    Facts facts;
    if (showProject)
        if (const auto project = store.project(task.projectID))
            facts.projectName = project->name;
    // A session still attached to a task in another stage is ignored, so its card shows no live
    // status.
    if (task.stage == Stage::running && session) {
        facts.state = session->state;
        facts.status = statusText(session->state, session->currentTool);
    }
    facts.action = stageAction(task, hasRun, session);
    // Reads what is already stored and requests nothing; fetchReview() does the asking.
    if (task.sessionID && (task.stage == Stage::review || task.stage == Stage::done))
        facts.review = karvex.storedReview(*task.sessionID);
    facts.hint = task.stage == Stage::backlog || task.stage == Stage::ready;
    return facts;
}

QString TaskCardModel::statusText(SessionState state, const std::optional<QString>& currentTool)
{
    switch (state) {
    case SessionState::waiting: return QStringLiteral("Braucht deine Antwort");
    case SessionState::idle: return QStringLiteral("Fertig");
    case SessionState::ended: return QStringLiteral("Beendet");
    case SessionState::working: break;
    }
    // Only a working session gets here: it shows its current tool, or a general text between
    // tools.
    return currentTool.value_or(QStringLiteral("arbeitet …"));
}

TaskCardModel::Action TaskCardModel::stageAction(const PipelineTask& task, bool hasRun, const AgentSession* session)
{
    switch (task.stage) {
    case Stage::backlog:
    case Stage::ready: return Action::start;
    case Stage::running:
        // A background run wins over a terminal: its history is offered even when the session has
        // a tty. Without a run, a missing or empty tty leaves nothing to open, so no action is
        // offered.
        if (hasRun)
            return Action::history;
        return session && session->tty && !session->tty->isEmpty() ? Action::terminal : Action::none;
    case Stage::review: return Action::review;
    case Stage::done: break;
    }
    return Action::none;
}

Agent TaskCardModel::sessionAgent(const PipelineTask& task, const AgentSession* session,
                                  const std::optional<Project>& project)
{
    // Goes from the most specific source to the most general. A task set to Codex stays Codex even
    // in a project whose agent is Claude.
    if (task.agent)
        return *task.agent;
    if (session)
        return session->agent;
    if (project && project->agent)
        return *project->agent;
    return standardAgent();
}

std::optional<QString> TaskCardModel::lastComment(const PipelineTask& task)
{
    if (!task.comments || task.comments->isEmpty())
        return std::nullopt;
    return task.comments->last().text;
}

qsizetype TaskCardModel::commentCount(const PipelineTask& task)
{
    return task.comments ? task.comments->size() : 0;
}

bool TaskCardModel::fetchesReview(const PipelineTask& task)
{
    // An unset agent counts as Claude here; the session's and the project's agents are not
    // consulted, unlike in sessionAgent().
    return task.stage == Stage::review && task.sessionID && task.agent.value_or(Agent::claude) != Agent::codex;
}

void TaskCardModel::fetchReview(const PipelineTask& task, Karvex& karvex)
{
    // The check also guarantees the session id that is dereferenced here.
    if (fetchesReview(task))
        karvex.review(*task.sessionID, false);
}

QList<TaskCardModel::MenuEntry> TaskCardModel::menu(const PipelineTask& task, const std::optional<Project>& project,
                                                    const AgentSession* session, bool hasRun)
{
    using Kind = MenuEntry::Kind;
    // Entries are appended in display order. A Codex task with a session and a project but no run
    // gets seven: edit, move, resume, dashboard, handoff, separator and remove. Without a session
    // id or a project, the session entries drop out together.
    QList<MenuEntry> entries{{Kind::edit, QStringLiteral("Bearbeiten")}};
    if (hasRun)
        entries.append({Kind::history, QStringLiteral("Verlauf ansehen")});
    entries.append({Kind::move, QStringLiteral("Verschieben nach")});
    if (task.sessionID && project) {
        const Agent agent = sessionAgent(task, session, project);
        // Only ids that may stand on a command line can be resumed.
        entries.append({Kind::resume, QStringLiteral("Sitzung fortsetzen"), AgentRun::isSessionID(*task.sessionID)});
        entries.append({Kind::dashboard, QStringLiteral("Sitzung im Dashboard")});
        // Names the receiving agent, so a Claude session offers the handover to the other one.
        entries.append({Kind::handoff, QStringLiteral("An %1 übergeben").arg(shortName(other(agent)))});
        if (agent == Agent::claude)
            entries.append({Kind::replay, QStringLiteral("Wiedergabe in karvex")});
    }
    entries.append({Kind::separator, QString()});
    entries.append({Kind::remove, QStringLiteral("Löschen")});
    return entries;
}

void TaskCardModel::resumeSession(const PipelineTask& task, const Project& project, Agent agent)
{
    if (!task.sessionID)
        return;
    const auto command = AgentRun::resumeCommand(agent, *task.sessionID, std::nullopt);
    // The agent check runs after a command was obtained, so an id that yields none opens no window
    // and triggers no check.
    if (command && AgentCheck::ensure(agent))
        TerminalControl::runInNewWindow(project.path, *command);
}

void TaskCardModel::showSession(const PipelineTask& task)
{
    if (task.sessionID)
        Q_EMIT AppEvents::shared().openDashboard(*task.sessionID);
}

void TaskCardModel::handOff(const PipelineTask& task)
{
    Handoff::task(task);
}

void TaskCardModel::replay(const PipelineTask& task, Karvex& karvex)
{
    if (task.sessionID)
        karvex.replay(*task.sessionID);
}

void TaskCardModel::remove(ProjectStore& store, const PipelineTask& task)
{
    // Removes by id, so the store's own record goes whatever the state of the card's copy.
    store.remove(task.id);
}
