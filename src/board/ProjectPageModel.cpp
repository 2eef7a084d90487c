/*
 * Works out what a project's page shows and carries out its actions. The functions keep no state:
 * the reading ones compute from the project, the store and the last git read at each call, so a
 * view calls them again after a change. Git texts and figures distinguish three cases: no
 * `GitInfo` at all, one with a reason in `whyUnreadable`, and a readable one. The trust and
 * autopilot setters change one field on a copy and hand it to `ProjectStore::updateProject`, while
 * planning, opening and revealing go to `AgentRun`, `TerminalControl` and `DesktopOpener`.
 */
#include "ProjectPageModel.h"
#include "ui/Symbols.h"
#include "agents/AgentRun.h"
#include "agents/TerminalControl.h"
#include "notch/Inbox.h"
#include "platform/DesktopOpener.h"
#include "projects/AgentContext.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

Agent ProjectPageModel::effectiveAgent(const Project& project)
{
    // `value_or` evaluates its argument first, so `standardAgent()` runs even when the project
    // names its own agent.
    return project.agent.value_or(standardAgent());
}

bool ProjectPageModel::isWeb(const Project& project)
{
    return ProjectKinds::isWeb(project.effectiveKind());
}

QString ProjectPageModel::changedFiles(int count)
{
    return count == 1 ? QStringLiteral("1 Datei") : QStringLiteral("%1 Dateien").arg(count);
}

// The git tiles come first and may be absent, so a tile's position is not fixed. A readable
// repository without a commit, with 3 changes, 2 sessions and 5 tasks, gives "noch nie", "3
// Dateien", "2" and "5"; without a git read just "2" and "5" remain.
QList<ProjectPageModel::Figure> ProjectPageModel::figures(const std::optional<GitInfo>& git, int activeSessions,
                                                          int openTasks)
{
    QList<Figure> out;
    if (git && git->whyUnreadable.isEmpty()) {
        out.append({QStringLiteral("Zuletzt gesichert"),
                    git->lastCommit.isEmpty() ? QStringLiteral("noch nie") : git->lastCommit});
        if (git->changed >= 1)
            out.append({QStringLiteral("Seitdem geändert"), changedFiles(git->changed)});
    }
    out.append({QStringLiteral("Aktive Sitzungen"), QString::number(activeSessions)});
    out.append({QStringLiteral("Offene Aufgaben"), QString::number(openTasks)});
    return out;
}

QList<ProjectPageModel::Figure> ProjectPageModel::figures(const ProjectStore& store, const Project& project,
                                                          const QList<AgentSession*>& sessions)
{
    return figures(git(store, project), activeSessions(store, project, sessions), openTasks(store, project));
}

int ProjectPageModel::activeSessions(const ProjectStore& store, const Project& project,
                                     const QList<AgentSession*>& sessions)
{
    return int(std::count_if(sessions.begin(), sessions.end(), [&](const AgentSession* session) {
        // Tested first, which spares ended sessions the path lookup.
        if (session->state == SessionState::ended)
            return false;
        // The store names one owner per folder, so a session counts for at most one project, and
        // for none when its folder has no owner.
        const auto owner = store.projectForPath(session->cwd);
        return owner && owner->id == project.id;
    }));
}

int ProjectPageModel::openTasks(const ProjectStore& store, const Project& project)
{
    const QList<PipelineTask>& tasks = store.tasks();
    return int(std::count_if(tasks.begin(), tasks.end(), [&](const PipelineTask& task) {
        return task.projectID == project.id && task.stage != Stage::done;
    }));
}

std::optional<QString> ProjectPageModel::branchLine(const std::optional<GitInfo>& git)
{
    if (!git || !git->whyUnreadable.isEmpty())
        return std::nullopt;
    QString line = QStringLiteral("Branch %1").arg(git->branch);
    // The count is filled into its own string before it is appended, so a branch name containing
    // "%1" stays as it is. Branch "main" with 2 unpushed commits reads "Branch main, 2 nicht
    // hochgeladen".
    if (git->ahead >= 1)
        line += QStringLiteral(", %1 nicht hochgeladen").arg(git->ahead);
    return line;
}

std::optional<QString> ProjectPageModel::gitNote(const std::optional<GitInfo>& git)
{
    if (git && !git->whyUnreadable.isEmpty())
        return QStringLiteral("Git-Status nicht lesbar: ") + git->whyUnreadable;
    if (!offersFirstCommit(git))
        return std::nullopt;
    // A known obstacle takes the place of the instructions, though `offersFirstCommit` is true in
    // both cases.
    return git->whyNoCommit.isEmpty() ? kFirstCommitHow : git->whyNoCommit;
}

bool ProjectPageModel::offersFirstCommit(const std::optional<GitInfo>& git)
{
    return git && git->whyUnreadable.isEmpty() && git->lastCommit.isEmpty();
}

std::optional<GitInfo> ProjectPageModel::git(const ProjectStore& store, const Project& project)
{
    const auto it = store.git().constFind(project.id);
    if (it == store.git().constEnd())
        return std::nullopt;
    return *it;
}

QString ProjectPageModel::planTitle(Agent agent)
{
    return QStringLiteral("Von %1 planen lassen").arg(shortName(agent));
}

QString ProjectPageModel::planIntro(Agent agent)
{
    return QStringLiteral("%1 liest das Projekt, zerlegt dein Vorhaben in einzelne prüfbare Aufgaben und legt sie "
                          "mit `nubrik2 add` bei den Ideen an. Code wird dabei nicht geändert.")
        .arg(label(agent));
}

QString ProjectPageModel::terminalTitle(Agent agent)
{
    return QStringLiteral("%1 im Terminal öffnen").arg(shortName(agent));
}

QString ProjectPageModel::trustLabel(const Project& project)
{
    return QStringLiteral("Vertrauen: %1").arg(TrustLevels::label(project.effectiveTrust()));
}

QString ProjectPageModel::trustHelp(const Project& project)
{
    return TrustLevels::detail(project.effectiveTrust());
}

QList<ProjectPageModel::TrustItem> ProjectPageModel::trustItems(const Project& project)
{
    QList<TrustItem> items;
    for (const TrustLevel level : allCases<TrustLevel>())
        items.append({level, QStringLiteral("%1 – %2").arg(TrustLevels::label(level), TrustLevels::detail(level)),
                      level == project.effectiveTrust()});
    return items;
}

void ProjectPageModel::chooseTrust(ProjectStore& store, const Project& project, TrustLevel level)
{
    // The whole record is handed over, so every field but the trust level is stored as it stands
    // in `project`.
    Project changed = project;
    changed.trust = level;
    store.updateProject(changed);
}

QString ProjectPageModel::autopilotLabel(const Project& project)
{
    return project.autopilot.value_or(false) ? QStringLiteral("Autopilot an") : QStringLiteral("Autopilot aus");
}

QString ProjectPageModel::autopilotSymbol(const Project& project)
{
    return project.autopilot.value_or(false) ? u"forward.circle.fill"_symbol : u"forward.circle"_symbol;
}

void ProjectPageModel::toggleAutopilot(ProjectStore& store, const Project& project)
{
    Project changed = project;
    // False is not written here: absent and false read alike through `value_or(false)`, so
    // switching off clears the field.
    changed.autopilot = project.autopilot.value_or(false) ? std::nullopt : std::optional<bool>(true);
    store.updateProject(changed);
}

bool ProjectPageModel::canPlan(const QString& text)
{
    // An empty text gives false, because `any_of` finds nothing in an empty range.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

// Does not test the text itself; the caller asks `canPlan` first.
bool ProjectPageModel::plan(const Project& project, const QString& text)
{
    AgentRun::Options options;
    options.prompt = AgentContext::planPrompt(project, text);
    options.name = kPlanRun;
    // The planned tasks are to arrive through `nubrik2 add`, as `planIntro` tells the user.
    options.allowNubrik = true;
    return AgentRun::start(effectiveAgent(project), project.path, options);
}

void ProjectPageModel::revealFolder(const Project& project)
{
    DesktopOpener::reveal(project.path);
}

void ProjectPageModel::openRules(const Project& project)
{
    // `fromLocalFile` encodes characters such as "#" in the folder's path, which a URL parsed from
    // plain text would take for a fragment.
    DesktopOpener::open(QUrl::fromLocalFile(QDir(project.path).filePath(QStringLiteral("CLAUDE.md"))));
}

void ProjectPageModel::openAgentInTerminal(const Project& project)
{
    AgentRun::start(effectiveAgent(project), project.path, AgentRun::Options{});
}

void ProjectPageModel::openTerminalInFolder(const Project& project)
{
    // `clear` just empties the screen, so no agent is started here.
    TerminalControl::runInNewWindow(project.path, QStringLiteral("clear"));
}

QList<PipelineTask> ProjectPageModel::waiting(const ProjectStore& store, const QUuid& projectID, const QDateTime& now)
{
    // Narrowed to the project before `Inbox::results` runs, so its choice and order rest on this
    // project's tasks alone.
    QList<PipelineTask> own;
    for (const PipelineTask& task : store.tasks())
        if (task.projectID == projectID)
            own.append(task);
    return Inbox::results(own, now);
}

std::optional<Project> ProjectPageModel::requestFor(const ProjectStore& store, const std::optional<QUuid>& request,
                                                    const QUuid& projectID)
{
    // An empty optional is unequal to every id, so no request at all also ends here.
    if (request != projectID)
        return std::nullopt;
    return store.project(projectID);
}
