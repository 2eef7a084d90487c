#pragma once
#include "records/Agent.h"
#include "agents/AgentReview.h"
#include "records/PipelineTask.h"
#include "records/Project.h"
#include "records/SessionState.h"

#include <QList>
#include <QString>
#include <optional>

class AgentSession;
class Karvex;
class ProjectStore;

// The rules of a task card: what it shows of its task, its live session, run and review, the
// one action its stage offers, and its context menu with the actions that need no screen. The
// card painter and the column view only show these and call them.
namespace TaskCardModel {

// The stage action in the card's badge row.
enum class Action { start, history, terminal, review, none };

// What a card shows besides the task's own fields; optional rows are left out when empty.
struct Facts {
    std::optional<QString> projectName;
    // The live session's state and status text; only for a running task with a live session.
    std::optional<SessionState> state;
    QString status;
    Action action = Action::none;
    // Only in stages review and done.
    std::optional<AgentReview> review;
    // The agent hint is shown under waiting tasks (backlog, ready).
    bool hint = false;

    bool operator==(const Facts&) const = default;
};

// `session`: the task's live session or nullptr; `hasRun`: a background run of the task exists.
Facts facts(const PipelineTask& task, bool showProject, const ProjectStore& store, const AgentSession* session,
            bool hasRun, const Karvex& karvex);

// "Braucht deine Antwort", "Fertig", "Beendet", the current tool or "arbeitet …".
QString statusText(SessionState state, const std::optional<QString>& currentTool);
Action stageAction(const PipelineTask& task, bool hasRun, const AgentSession* session);
// The task's own agent, else its live session's, else its project's, else the default agent.
Agent sessionAgent(const PipelineTask& task, const AgentSession* session, const std::optional<Project>& project);

// The newest comment's text; none without comments.
std::optional<QString> lastComment(const PipelineTask& task);
qsizetype commentCount(const PipelineTask& task);

// A review is fetched for a task in review with a session whose own agent is not Codex.
bool fetchesReview(const PipelineTask& task);
// Asks for the review of a card that came on screen (no force: a stored or running one stays).
void fetchReview(const PipelineTask& task, Karvex& karvex);

// One entry of the card's context menu, in menu order.
struct MenuEntry {
    enum class Kind { edit, history, move, resume, dashboard, handoff, replay, separator, remove };
    Kind kind;
    QString text;
    bool enabled = true;

    bool operator==(const MenuEntry&) const = default;
};
QList<MenuEntry> menu(const PipelineTask& task, const std::optional<Project>& project, const AgentSession* session,
                      bool hasRun);

// The menu's actions that need no screen.
// Continues the session in a new terminal window of Nubrik's, after the agent check.
void resumeSession(const PipelineTask& task, const Project& project, Agent agent);
// Asks for the main window on the task's session.
void showSession(const PipelineTask& task);
void handOff(const PipelineTask& task);
void replay(const PipelineTask& task, Karvex& karvex);
void remove(ProjectStore& store, const PipelineTask& task);

}
