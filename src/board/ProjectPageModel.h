#pragma once
#include "records/Agent.h"
#include "projects/GitInfo.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class AgentSession;
class ProjectStore;

// The rules of a project's page: its figures, which actions it shows and how they read, what the
// trust menu and the autopilot switch store, when "Planen" may run and what it starts, and when
// the page acts on a request to open its briefing or design-drafts sheet. The widgets in
// board/views only show these and call them.
namespace ProjectPageModel {

inline const QString kMissing = QStringLiteral("Projekt nicht gefunden");
inline const QString kGoalMissing = QStringLiteral("Ziel fehlt – Agenten raten dann. Steckbrief ergänzen");
inline const QString kAutopilotHelp = QStringLiteral(
    "Nimmt Stufe 1–3 selbst ab, wenn alle Prüfungen sauber sind. Die letzte Stufe bleibt bei dir.");
inline const QString kRefreshHelp = QStringLiteral("Git-Status neu laden");
inline const QString kPlanRun = QStringLiteral("Planung");
inline const QString kFirstCommit = QStringLiteral("Ersten Commit anlegen");
inline const QString kFirstCommitHow = QStringLiteral(
    "Noch kein Commit. „Ersten Commit anlegen“ sichert jede Datei im Projektordner, die git nicht ignoriert.");

// One figure tile: its title over its value.
struct Figure {
    QString title;
    QString value;

    bool operator==(const Figure&) const = default;
};

// The project's own agent, else the user's default.
Agent effectiveAgent(const Project& project);
// A website or funnel by its stored kind, else by the kind guessed from its folder and goal.
bool isWeb(const Project& project);

// "1 Datei", "<n> Dateien".
QString changedFiles(int count);
// "Zuletzt gesichert" and, with changes, "Seitdem geändert" when the folder's git state was read
// (not for an unreadable repository); then "Aktive Sitzungen" and "Offene Aufgaben".
QList<Figure> figures(const std::optional<GitInfo>& git, int activeSessions, int openTasks);
QList<Figure> figures(const ProjectStore& store, const Project& project, const QList<AgentSession*>& sessions);
// Sessions not ended whose folder belongs to this project and not to a project inside it.
int activeSessions(const ProjectStore& store, const Project& project, const QList<AgentSession*>& sessions);
// The project's tasks not yet done.
int openTasks(const ProjectStore& store, const Project& project);
// "Branch <branch>" with ", <n> nicht hochgeladen" for unpushed commits; none before a git read
// and for an unreadable repository.
std::optional<QString> branchLine(const std::optional<GitInfo>& git);
// Why the repository could not be read; else, before its first commit, why there is none or how
// it is made; nothing once one exists or before a git read.
std::optional<QString> gitNote(const std::optional<GitInfo>& git);
// Whether the page offers to make the first commit: a repository read that has none yet.
bool offersFirstCommit(const std::optional<GitInfo>& git);
// The folder's git state as last read; none before a read or without a repository.
std::optional<GitInfo> git(const ProjectStore& store, const Project& project);

// "Von Claude planen lassen" / "Von Codex planen lassen".
QString planTitle(Agent agent);
// The plan sheet's explanation for the agent.
QString planIntro(Agent agent);
// "Claude im Terminal öffnen" / "Codex im Terminal öffnen".
QString terminalTitle(Agent agent);

// "Vertrauen: <title>" of the project's level (normal without one), and its description.
QString trustLabel(const Project& project);
QString trustHelp(const Project& project);
// One item of the trust menu, "<title> – <description>", the current level checked.
struct TrustItem {
    TrustLevel level;
    QString text;
    bool checked = false;

    bool operator==(const TrustItem&) const = default;
};
QList<TrustItem> trustItems(const Project& project);
// Stores the level for the project.
void chooseTrust(ProjectStore& store, const Project& project, TrustLevel level);

// "Autopilot an" / "Autopilot aus" and their symbols.
QString autopilotLabel(const Project& project);
QString autopilotSymbol(const Project& project);
// On becomes absent, off or absent becomes true; stored.
void toggleAutopilot(ProjectStore& store, const Project& project);

// True when the text holds more than blanks and tabs (line breaks count as content).
bool canPlan(const QString& text);
// Starts the planning run of the project's agent on the text; true when the agent started.
bool plan(const Project& project, const QString& text);

// The actions of the "Mehr" menu.
void revealFolder(const Project& project);
void openRules(const Project& project);
void openAgentInTerminal(const Project& project);
void openTerminalInFolder(const Project& project);

// The project's tasks waiting for acceptance, most important first.
QList<PipelineTask> waiting(const ProjectStore& store, const QUuid& projectID,
                            const QDateTime& now = QDateTime::currentDateTimeUtc());

// The project to open a sheet for when `request` names this page's project and it still exists.
std::optional<Project> requestFor(const ProjectStore& store, const std::optional<QUuid>& request,
                                  const QUuid& projectID);

}
