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
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), mkdirError);
    if (mkdirError)
        throw NubrikError(kDomain, 1,
                          QStringLiteral("Der Projektordner „%1“ konnte nicht angelegt werden: %2")
                              .arg(folder, QString::fromLocal8Bit(mkdirError.message())));
    const QString claudePath = QDir(folder).filePath(QStringLiteral("CLAUDE.md"));
    QString why;
    if (ProjectFile::isMissing(claudePath)
        && !ProjectFile::writeText(folder, claudePath, AgentInstructions::claudeMd(name, goal), &why))
        throw NubrikError(kDomain, 2, why);
    if (!AgentInstructions::writeAgentsPointer(folder, &why))
        throw NubrikError(kDomain, 2, why);

    const bool gitPending = gitInit && ProjectFile::isMissing(QDir(folder).filePath(QStringLiteral(".git")));
    // Its git status is read once the creation is finished.
    Project project = registry.registerProject(name, folder, goal).first;
    if (agent)
        project.agent = agent;
    if (brief)
        brief(project);
    update(project);

    if (!gitPending) {
        finishCreation(project.id);
        return registry.project(project.id).value_or(project);
    }
    // The first commit holds the starting files; the Steckbrief follows as an uncommitted change.
    const QUuid id = project.id;
    WaitPool::run(
        this, [folder] { return Git::commitEverything(folder); },
        [this, id](const std::optional<QString>& failure) {
            // A missing identity the status read finds itself, as long as it is missing.
            if (failure && *failure != Git::noIdentity)
                git.noteCommitFailure(id, *failure);
            finishCreation(id);
        });
    return registry.project(project.id).value_or(project);
}

// The steps of a project's creation that follow its first commit.
void ProjectSetup::finishCreation(const QUuid& projectId)
{
    const auto project = registry.project(projectId);
    if (!project)
        return;
    QString why;
    if (!AgentContext::writeBrief(*project, &why))
        qWarning().noquote() << why;
    AgentContext::prepareFramework(*project);
    git.refresh(*project);
}

void ProjectSetup::update(const Project& project)
{
    if (registry.updateProject(project))
        AgentInstructions::pointCodexToClaudeMd(project);
}
