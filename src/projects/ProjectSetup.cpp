/*
 * Brings a project into being in a fixed order: the folder and its instruction files on disk, then
 * the registry record, then the agents' context files, and git last. A failure in the disk steps
 * throws before anything is registered. Later failures are logged or noted with the git status,
 * and the project stays.
 */
#include "projects/ProjectSetup.h"
#include "core/NubrikError.h"
#include "core/ProjectFile.h"
#include "core/WaitPool.h"
#include "platform/Git.h"
#include "projects/AgentContext.h"
#include "projects/AgentInstructions.h"
#include "projects/ProjectRoot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <filesystem>

namespace {
const QString kDomain = QStringLiteral("ProjectStore");
}

ProjectSetup::ProjectSetup(ProjectRegistry& registry, GitStatusCache& git)
    : registry(registry)
    , git(git)
{
}

Project ProjectSetup::add(const QString& name, const QString& path, const QString& goal)
{
    const auto [project, isNew] = registry.registerProject(name, path, goal);
    if (isNew)
        git.refresh(project);
    return project;
}

Project ProjectSetup::create(const QString& name, const QString& parent, const QString& goal, bool gitInit,
                             std::optional<Agent> agent, const std::function<void(Project&)>& brief)
{
    const QString folder = QDir(parent).filePath(ProjectRoot::folderName(name));
    std::error_code mkdirError;
    // With an error code this reports failures without throwing its own filesystem error, and a
    // folder that already exists counts as success.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), mkdirError);
    if (mkdirError)
        throw NubrikError(kDomain, 1,
                          QStringLiteral("Der Projektordner „%1“ konnte nicht angelegt werden: %2")
                              .arg(folder, QString::fromLocal8Bit(mkdirError.message())));
    const QString claudePath = QDir(folder).filePath(QStringLiteral("CLAUDE.md"));
    QString why;
    // A CLAUDE.md already in the folder is left as it is; the new text is written only where none
    // exists.
    if (ProjectFile::isMissing(claudePath)
        && !ProjectFile::writeText(folder, claudePath, AgentInstructions::claudeMd(name, goal), &why))
        throw NubrikError(kDomain, 2, why);
    if (!AgentInstructions::writeAgentsPointer(folder, &why))
        throw NubrikError(kDomain, 2, why);

    // A folder that already has a .git gets no automatic commit, even when git was asked for.
    const bool gitPending = gitInit && ProjectFile::isMissing(QDir(folder).filePath(QStringLiteral(".git")));
    // Its git status is read once the creation is finished.
    Project project = registry.registerProject(name, folder, goal).first;
    // Without a chosen agent the record keeps the one it was registered with.
    if (agent)
        project.agent = agent;
    if (brief)
        brief(project);
    // The agent and the changes made by `brief` are so far only in this local copy; this call
    // stores them.
    update(project);
    // Read back so that the context files and the caller get the record as the registry holds it.
    project = registry.project(project.id).value_or(project);
    writeContext(project);

    if (!gitPending) {
        git.refresh(project);
        return project;
    }
    // The first commit holds every file written so far, the Steckbrief included: a new
    // project starts without a change.
    const QUuid id = project.id;
    // The worker gets the folder by value and the answer only the id, because the project can be
    // changed or removed while the commit runs.
    WaitPool::run(
        this, [folder] { return Git::commitEverything(folder); },
        [this, id](const std::optional<QString>& failure) {
            // A missing identity the status read finds itself, as long as it is missing.
            if (failure && *failure != Git::noIdentity)
                git.noteCommitFailure(id, *failure);
            // Looked up again: a project removed meanwhile gets no status read.
            if (const auto created = registry.project(id))
                git.refresh(*created);
        });
    return project;
}

// The agents' files of a new project: the Steckbrief block and the framework where it applies.
void ProjectSetup::writeContext(const Project& project)
{
    // A failed brief is only logged; the framework step still runs and the creation goes on.
    QString why;
    if (!AgentContext::writeBrief(project, &why))
        qWarning().noquote() << why;
    AgentContext::prepareFramework(project);
}

void ProjectSetup::update(const Project& project)
{
    // AGENTS.md is touched only when the registry knew the project.
    if (registry.updateProject(project))
        AgentInstructions::pointCodexToClaudeMd(project);
}
