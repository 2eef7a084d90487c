/*
 * Checks the input for a new project, words the form's hints and creates the project. create()
 * relies on canCreate(), then makes a folder or takes one over through ProjectStore, adds the
 * project to the favourites, selects it in the dashboard and passes it to kickOff(). From there a
 * web project goes to the briefing, while other kinds start an agent with kickoffPrompt(). A
 * NubrikError while the project is made ends in `error`, before any of the later steps.
 */
#include "sessions/NewProjectModel.h"

#include "agents/AgentRun.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "platform/Git.h"
#include "projects/BriefEditorModel.h"
#include "ui/DashboardSelection.h"
#include "ui/FolderCheck.h"
#include "projects/AgentContext.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Follows the brief in kickoffPrompt(). It tells the agent to run `nubrik2 add` and `nubrik2
// tasks`, so a change to these commands has to be made here too.
const QString kPromptTail = QStringLiteral(
    "\nLies dich in den Ordner ein (CLAUDE.md und vorhandene Dateien). Ist am Steckbrief etwas Wesentliches unklar "
    "(Zielgruppe, Inhalte, Stil, was \u201Efertig\u201C hei\u00DFt), stell mir zuerst bis zu 5 kurze Fragen und warte auf "
    "die Antworten.\n\nErstelle dann einen Umsetzungsplan und lege ihn als 4\u201312 Aufgaben mit `nubrik2 add \"Titel\" "
    "\"Beschreibung\"` in der Pipeline an:\n- jede Aufgabe klein genug f\u00FCr eine Sitzung, in sinnvoller Reihenfolge "
    "(Grundlagen zuerst),\n- in der Beschreibung: was genau zu tun ist und eine Zeile \u201EFertig, wenn: \u2026\u201C mit "
    "pr\u00FCfbaren Kriterien.\nErg\u00E4nze den Steckbrief in CLAUDE.md um Antworten auf deine Fragen. \u00C4ndere noch "
    "keinen Code. Zeig am Ende `nubrik2 tasks`.");

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}
}

NewProjectModel::NewProjectModel()
    : parent(ProjectRoot::path()), agent(standardAgent())
{
    if (preset)
        kind = *preset;
    if (presetExisting)
        mode = Mode::existingFolder;
    // The presets are static: without this reset every later model would start with the last
    // caller's choice.
    preset.reset();
    presetExisting = false;
}

void NewProjectModel::setExisting(const QString& path)
{
    // Kept as given; folderProblem() and takeOver() expand it when they use it.
    existing = path;
    if (name.isEmpty())
        name = QFileInfo(FolderCheck::expand(path)).fileName();
}

QString NewProjectModel::folderLine() const
{
    // An ellipsis holds the place until there is a name; then the folder comes from
    // ProjectRoot::folderName(), not from the raw name.
    const QString folder = name.isEmpty() ? QStringLiteral("\u2026") : ProjectRoot::folderName(name);
    return QStringLiteral("Wird angelegt in: ") + FolderCheck::display(parent) + '/' + folder;
}

std::optional<QString> NewProjectModel::folderProblem() const
{
    if (mode == Mode::newFolder) {
        // Only the form of the parent path is checked here, not whether the folder exists.
        if (!QDir::isAbsolutePath(FolderCheck::expand(parent)))
            return QStringLiteral("\u00DCbergeordneten Ordner angeben.");
        return std::nullopt;
    }
    const QString folder = FolderCheck::expand(existing);
    // An empty path is no problem yet, so no complaint shows before a folder is picked;
    // canCreate() refuses it instead. The test for an absolute path comes first because QFileInfo
    // would resolve a relative one against the working directory.
    if (!folder.isEmpty() && (!QDir::isAbsolutePath(folder) || !isFolder(folder)))
        return QStringLiteral("Diesen Ordner gibt es nicht.");
    return std::nullopt;
}

bool NewProjectModel::canCreate() const
{
    // A name of nothing but blanks and tabs counts as empty.
    if (Text::trimBlanksAndTabs(name).isEmpty() || folderProblem())
        return false;
    if (mode == Mode::existingFolder && existing.isEmpty())
        return false;
    return !BriefEditorModel::goalTooShort(goal);
}

bool NewProjectModel::goalOnly() const
{
    // Both conditions are needed: kickOff() opens the briefing only with `kickoff` on, so without
    // it the form itself has to ask for the rest.
    return ProjectKinds::isWeb(kind) && kickoff;
}

QString NewProjectModel::kickoffLabel() const
{
    // Has to split the kinds as kickOff() does, or the label promises something else than what
    // happens.
    if (ProjectKinds::isWeb(kind))
        return QStringLiteral("Danach kurzes Briefing und in 4 Stufen bauen (empfohlen)");
    return QStringLiteral("Danach %1 starten und einen Plan erstellen lassen (Projektstart)").arg(shortName(agent));
}

// For Git::noIdentity the first line of the reason is dropped, as section() starts at field 1:
// "A\nB\nC" leaves "B\nC". Any other reason is appended whole.
std::optional<QString> NewProjectModel::gitNote() const
{
    if (mode != Mode::newFolder || !gitInit || !gitIdentityProblem)
        return std::nullopt;
    // Short, so the sheet keeps its height: the reason's own explanation is left to the page.
    if (*gitIdentityProblem == Git::noIdentity)
        return QStringLiteral("Ohne git-Identität kein erster Commit. Einmal im Terminal:\n")
            + Git::noIdentity.section(QLatin1Char('\n'), 1);
    return QStringLiteral("Das Repository bekommt so keinen ersten Commit. ") + *gitIdentityProblem;
}

void NewProjectModel::applyBrief(Project& project) const
{
    // Assigned without a condition, so a field left empty also clears what the project held
    // before.
    project.kind = kind;
    project.audience = Text::nonEmpty(audience);
    project.offer = Text::nonEmpty(offer);
    project.doneWhen = Text::nonEmpty(doneWhen);
}

bool NewProjectModel::create()
{
    if (!canCreate())
        return false;
    Project project;
    try {
        // Only NubrikError is turned into `error`; any other exception passes on to the caller.
        project = mode == Mode::newFolder ? createFolder() : takeOver();
    } catch (const NubrikError& failure) {
        error = failure.message;
        return false;
    }
    Store& sessions = Store::shared();
    // A new favourite goes to the front; a folder already among them keeps its place and is not
    // listed twice.
    if (!sessions.favorites().contains(project.path))
        sessions.setFavorites(QStringList{project.path} + sessions.favorites());
    DashboardSelection::shared().setItem(SidebarItem::project(project.id));
    kickOff(project);
    return true;
}

Project NewProjectModel::createFolder()
{
    // The standard agent is stored as "none chosen". kickOff() fills that in with standardAgent(),
    // so such a project follows a later change of the standard.
    const std::optional<Agent> chosen = agent == standardAgent() ? std::nullopt : std::optional(agent);
    return ProjectStore::shared().createProject(name, FolderCheck::expand(parent), goal, gitInit, chosen,
                                                [this](Project& project) { applyBrief(project); });
}

Project NewProjectModel::takeOver() const
{
    ProjectStore& store = ProjectStore::shared();
    // A local copy: goal, brief and agent reach the store only through updateProject() below.
    Project project = store.addProject(name, FolderCheck::expand(existing), goal);
    project.goal = goal;
    applyBrief(project);
    if (agent != standardAgent())
        project.agent = agent;
    store.updateProject(project);
    const QString rules = project.path + QStringLiteral("/CLAUDE.md");
    // A CLAUDE.md the folder brought along is not replaced by the template.
    if (!QFileInfo::exists(rules))
        AtomicFile::writeInside(project.path, rules, ProjectStore::claudeMd(name, goal).toUtf8());
    AgentContext::writeBrief(project);
    AgentContext::prepareFramework(project);
    return project;
}

void NewProjectModel::kickOff(const Project& project) const
{
    if (!kickoff)
        return;
    if (ProjectKinds::isWeb(kind)) {
        // No agent starts here for a web project; the dashboard is only told whose briefing to
        // show.
        DashboardSelection::shared().setBriefingFor(project.id);
        return;
    }
    AgentRun::Options options;
    options.prompt = kickoffPrompt(project);
    options.name = QStringLiteral("Projektstart");
    options.allowNubrik = true;
    AgentRun::start(project.agent.value_or(standardAgent()), project.path, options);
}

QString NewProjectModel::kickoffPrompt(const Project& project)
{
    return QStringLiteral("Projektstart f\u00FCr ") + project.name + QStringLiteral(".\n\n## Steckbrief\n") +
           AgentContext::brief(project) + kPromptTail;
}
