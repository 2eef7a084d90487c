#include "projects/GitStatusCache.h"
#include "core/ProjectFile.h"
#include "core/RelativeDate.h"
#include "core/WaitPool.h"
#include "platform/Git.h"

#include <QDateTime>
#include <QDir>

namespace {
GitInfo readGitStatus(const QString& folder)
{
    const std::optional<GitFacts> facts = Git::facts(folder);
    if (!facts)
        return {};
    GitInfo info;
    info.branch = facts->branch;
    info.changed = facts->changed;
    info.ahead = facts->ahead;
    // Our German age, not git's in the machine's language.
    if (facts->lastCommitTime)
        info.lastCommit = facts->lastCommitSubject + QStringLiteral(" · ")
            + RelativeDate::named(*facts->lastCommitTime, QDateTime::currentDateTime());
    info.whyNoCommit = facts->whyNoCommit;
    return info;
}
}

GitStatusCache::GitStatusCache(std::function<void()> changed)
    : changed(std::move(changed))
{
}

void GitStatusCache::refresh(const Project& project)
{
    const QString folder = project.path;
    const QUuid id = project.id;
    WaitPool::shared().start([this, folder, id] {
        if (ProjectFile::isMissing(QDir(folder).filePath(QStringLiteral(".git"))))
            return;
        GitInfo info = readGitStatus(folder);
        QMetaObject::invokeMethod(
            this,
            [this, id, info]() mutable {
                // Why the first commit failed stays said until there is a commit.
                if (info.lastCommit.isEmpty() && info.whyNoCommit.isEmpty())
                    info.whyNoCommit = infos.value(id).whyNoCommit;
                infos.insert(id, info);
                changed();
            },
            Qt::QueuedConnection);
    });
}

void GitStatusCache::noteCommitFailure(const QUuid& projectId, const QString& why)
{
    infos[projectId].whyNoCommit = why;
}
