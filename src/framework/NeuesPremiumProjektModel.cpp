/*
 * Creates a project folder from a template and sets an agent to planning its implementation.
 * create asks before replacing files, makes the folders, writes CLAUDE.md, registers the project,
 * writes BRIEF.md and VORLAGE.md and appends the plan block to CLAUDE.md; a failed write or folder
 * ends it with a reason and undoes nothing. Only then are the framework and the start prompt dealt
 * with, and finishInBackground does the first commit and the agent start. The text methods build
 * what create writes, from the template and the entered fields.
 */
#include "NeuesPremiumProjektModel.h"
#include "agents/AgentRun.h"
#include "core/NubrikError.h"
#include "core/WaitPool.h"
#include "ui/DashboardSelection.h"
#include "projects/FrameworkStore.h"
#include "ui/FolderCheck.h"
#include "platform/Git.h"
#include "projects/AgentContext.h"
#include "core/ProjectFile.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace {
// A new repository with every file as its first commit, unless the folder lies in a work tree.
void firstCommit(const QString& folder)
{
    // Keeps a repository from being nested in an existing one, and the new files from being
    // committed to it.
    if (Git::insideWorkTree(folder))
        return;
    // A failure is only logged: the project works without the commit, and the agent start that
    // follows does not depend on it.
    if (const auto failure = Git::commitEverything(folder))
        qWarning().noquote() << *failure;
}

std::optional<QString> makeFolder(const QString& path)
{
    std::error_code error;
    // Makes missing parents too, and a folder that already exists is no error. The error_code
    // overload reports file system errors there instead of throwing.
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), error);
    if (!error)
        return std::nullopt;
    return QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden: %2")
        .arg(FolderCheck::display(path), QString::fromLocal8Bit(error.message()));
}

bool isEmptyFolder(const QString& path)
{
    // Hidden and system entries count, so a folder holding nothing but ".git" is not empty.
    return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString orOpen(const QString& text, const QString& placeholder)
{
    return text.isEmpty() ? placeholder : text;
}
}

// Members are initialised in the order the class declares them, whatever the order here: `name`
// must be declared before `source`, or the title would be read after the move.
NeuesPremiumProjektModel::NeuesPremiumProjektModel(PremiumStore::Vorlage vorlage)
    : name(vorlage.titel)
    , parent(ProjectRoot::path())
    , source(std::move(vorlage))
{
}

// A name of blanks and tabs alone does not count as a name.
bool NeuesPremiumProjektModel::canCreate() const
{
    for (const QChar c : name)
        if (c != u' ' && c != u'\t')
            return true;
    return false;
}

QString NeuesPremiumProjektModel::folderName() const
{
    return ProjectRoot::folderName(name);
}

QString NeuesPremiumProjektModel::folder() const
{
    // Computed anew from `name` and `parent` on each call, so create takes it once and works with
    // that copy.
    return QDir(FolderCheck::expand(parent)).filePath(folderName());
}

QString NeuesPremiumProjektModel::goal() const
{
    return source.titel + QStringLiteral(" nach Bauplan (VORLAGE.md) für mein Angebot umsetzen");
}

QString NeuesPremiumProjektModel::previewLine() const
{
    // An empty name shows "…" in place of a folder name.
    const QString last = name.isEmpty() ? QStringLiteral("…") : folderName();
    return QStringLiteral("Wird angelegt in: ") + FolderCheck::display(FolderCheck::expand(parent)) + u'/' + last;
}

QString NeuesPremiumProjektModel::startLabel()
{
    return QStringLiteral("Danach ") + shortName(standardAgent()) + QStringLiteral(" starten und die Umsetzung planen lassen");
}

QString NeuesPremiumProjektModel::brief() const
{
    const QString open = QStringLiteral("(noch offen, als Frage in FRAGEN.md sammeln)");
    // The placeholder for missing answers matches the start prompt, which has the agent collect
    // gaps in FRAGEN.md. The brand section has a shorter one that does not ask for a question.
    return QStringList{QStringLiteral("# Briefing"), QString(), QStringLiteral("## Mein Angebot"), orOpen(angebot, open),
                       QString(), QStringLiteral("## Meine Zielgruppe"), orOpen(zielgruppe, open), QString(),
                       QStringLiteral("## Meine Marke und Positionierung"), orOpen(marke, QStringLiteral("(noch offen)"))}
        .join(u'\n');
}

QString NeuesPremiumProjektModel::startPrompt(bool framework) const
{
    QString prompt =
        QStringList{
            QStringLiteral("Lies CLAUDE.md, BRIEF.md und VORLAGE.md. Übertrage den Bauplan auf mein Angebot aus BRIEF.md."),
            QStringLiteral("1. Sammle alle offenen Fragen aus „Fragen an den Kunden“ und alles, was in BRIEF.md fehlt, in "
                           "FRAGEN.md. Erfinde nichts."),
            QStringLiteral("2. Schreibe PLAN.md: Seiten, Sektionen in Reihenfolge, Texte als erster Entwurf (eigenständig "
                           "formuliert), Technik."),
            QStringLiteral("3. Lege die Umsetzung als einzelne, prüfbare Aufgaben in sinnvoller Reihenfolge an, jede mit "
                           "`nubrik2 add \"Titel\" \"Beschreibung mit Akzeptanzkriterien\"`. Zeige am Ende `nubrik2 tasks`."),
            QStringLiteral("Ändere noch keinen Code.")}
            .join(u'\n');
    // Added only when the caller has seen that the project is prepared; otherwise the prompt would
    // point at rules that are not there.
    if (framework)
        prompt += QStringLiteral("\n\nArbeite nach dem NB PREMIUM TAKTWERK FRAMEWORK (AGENTS.md und Block in CLAUDE.md), "
                                 "nutze seine Skills und Prompt-Vorlagen.");
    return prompt;
}

QString NeuesPremiumProjektModel::bauplanBlock() const
{
    // appendClaude recognises an earlier block by the heading "## Bauplan", so the two texts must
    // change together. The leading line feed sets the block off from the text before it.
    return QStringLiteral("\n## Bauplan\nDieses Projekt folgt dem Bauplan in VORLAGE.md („") + source.titel
        + QStringLiteral("“). Angebot, Zielgruppe und Marke stehen in BRIEF.md.\n"
                         "Nichts erfinden: Was in BRIEF.md fehlt, kommt als Frage in FRAGEN.md.");
}

QString NeuesPremiumProjektModel::replaceQuestion() const
{
    return QStringLiteral("In „%1“ liegen schon BRIEF.md oder VORLAGE.md. Ersetzen?").arg(FolderCheck::display(folder()));
}

std::optional<QString> NeuesPremiumProjektModel::appendClaude(const QString& folder, const QString& block)
{
    const QString path = QDir(folder).filePath(QStringLiteral("CLAUDE.md"));
    const ProjectFile::Text current = ProjectFile::readText(path);
    // An unreadable file must stop here: going on with its text as if it were empty would
    // overwrite the user's content with the block alone.
    if (current.state == ProjectFile::State::unreadable)
        return QStringLiteral("CLAUDE.md in „%1“ ließ sich nicht lesen. Prüfe die Datei, dann lege das Projekt erneut an.")
            .arg(FolderCheck::display(folder));
    // Makes a second run harmless: with the heading already there, nothing is appended. Trimming
    // also matches a line that ends in a carriage return.
    for (const QString& line : current.text.split(u'\n'))
        if (line.trimmed() == QLatin1String("## Bauplan"))
            return std::nullopt;
    QString why;
    // The whole file is written back, old text first; `why` receives the reason when that fails.
    if (!ProjectFile::writeText(folder, path, current.text + block + u'\n', &why))
        return why;
    return std::nullopt;
}

NeuesPremiumProjektModel::Outcome NeuesPremiumProjektModel::fail(const QString& reason)
{
    failure = reason;
    return Outcome::failed;
}

NeuesPremiumProjektModel::Outcome NeuesPremiumProjektModel::create()
{
    const QString target = folder();
    const QDir dir(target);
    // The question is asked only when one of the two files is there, and before anything is
    // written, so cancelling leaves the disk as it was. Without a confirmReplace callback the
    // answer counts as no.
    if ((!ProjectFile::isMissing(dir.filePath(QStringLiteral("BRIEF.md")))
         || !ProjectFile::isMissing(dir.filePath(QStringLiteral("VORLAGE.md"))))
        && !(confirmReplace && confirmReplace(replaceQuestion())))
        return Outcome::cancelled;
    // A retry after a failure still counts the folder this sheet made as its own.
    const bool freshFolder = madeFolder == target || !QFileInfo::exists(target) || isEmptyFolder(target);

    // The parent is made separately so that the message names the folder that failed. Whether the
    // target is fresh has to be settled before these calls, because afterwards it exists in any
    // case.
    if (const auto why = makeFolder(FolderCheck::expand(parent)))
        return fail(*why);
    if (const auto why = makeFolder(target))
        return fail(*why);
    // Say the first try makes the folder and fails at BRIEF.md: CLAUDE.md already lies in it, so a
    // retry would find it neither missing nor empty and skip the first commit. The remembered path
    // prevents that.
    if (freshFolder)
        madeFolder = target;
    QString why;
    const QString claude = dir.filePath(QStringLiteral("CLAUDE.md"));
    // An existing CLAUDE.md is kept; it only gets the block appended further down.
    if (ProjectFile::isMissing(claude) && !ProjectFile::writeText(target, claude, ProjectStore::claudeMd(name, goal()), &why))
        return fail(why);
    ProjectStore::writeAgentsPointer(target);

    ProjectStore& projects = ProjectStore::shared();
    const Project project = projects.addProject(name, target, goal());
    projects.updateProject(project);
    AgentContext::writeBrief(project);
    AgentContext::prepareFramework(project);

    if (!ProjectFile::writeText(target, dir.filePath(QStringLiteral("BRIEF.md")), brief(), &why))
        return fail(why);
    if (!ProjectFile::writeText(target, dir.filePath(QStringLiteral("VORLAGE.md")), source.md, &why))
        return fail(why);
    // Comes after CLAUDE.md has been written above, so the block lands behind the project's own
    // text.
    if (const auto appendFailure = appendClaude(target, bauplanBlock()))
        return fail(*appendFailure);

    FrameworkStore& framework = FrameworkStore::shared();
    if (framework.installed() && !FrameworkStore::isPrepared(project.path)) {
        try {
            framework.prepareProject(project.path);
        } catch (const NubrikError&) {
            // The project works without the framework; the agent is just not pointed at it.
        }
    }
    // Read from the disk again, because the preparation above may have thrown.
    const QString prompt = startPrompt(framework.installed() && FrameworkStore::isPrepared(project.path));

    Store& sessions = Store::shared();
    // Put in front of the favourites, and not a second time when the path is already among them.
    if (!sessions.favorites().contains(project.path))
        sessions.setFavorites(QStringList{project.path} + sessions.favorites());
    DashboardSelection::shared().setItem(SidebarItem::project(project.id));
    finishInBackground(project, freshFolder, prompt);
    // Clears the reason left by an earlier failed try.
    failure.reset();
    return Outcome::created;
}

void NeuesPremiumProjektModel::finishInBackground(const Project& project, bool freshFolder, const QString& prompt) const
{
    // A folder that already held files is not committed, even with gitInit set: the first commit
    // would take in everything lying there.
    const bool commit = gitInit && freshFolder;
    const bool startAgent = start;
    const QUuid id = project.id;
    const QString path = project.path;
    // Captures copies and not `this`, since with a commit it runs after create has returned and
    // the model may be gone by then.
    const auto startPlanning = [id, path, prompt, startAgent] {
        ProjectStore& projects = ProjectStore::shared();
        // Looked up again because the project may have been changed or removed while the commit
        // ran; the copy from create would not show that.
        const std::optional<Project> current = projects.project(id);
        if (current)
            projects.refreshGit(*current);
        if (!startAgent)
            return;
        AgentRun::Options options;
        options.prompt = prompt;
        options.name = QStringLiteral("Vorlage");
        // The prompt asks the agent to call nubrik2 and to write FRAGEN.md and PLAN.md, hence this
        // permission and the file tools below.
        options.allowNubrik = true;
        options.extraClaudeTools = {QStringLiteral("Write"), QStringLiteral("Edit"), QStringLiteral("Read")};
        // Falls back to the standard agent when the project names none or is no longer found.
        const Agent agent = current && current->agent ? *current->agent : standardAgent();
        AgentRun::start(agent, path, options);
    };
    if (!commit) {
        startPlanning();
        return;
    }
    // The agent starts after the commit has ended, so its own changes stay out of the first
    // commit. The result is ignored because firstCommit has already logged a failure.
    WaitPool::run(
        &ProjectStore::shared(), [path] { firstCommit(path); return true; }, [startPlanning](bool) { startPlanning(); });
}
