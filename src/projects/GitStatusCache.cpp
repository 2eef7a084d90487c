/*
 * Keeps the last git status read for each project and announces each new one through a callback.
 * refresh() starts a background read unless that folder already has one running, and publish()
 * stores the result under the project's id. commitEverything() commits in the background and then
 * refreshes, so its outcome arrives by the same path.
 */
#include "projects/GitStatusCache.h"
#include "core/RelativeDate.h"
#include "core/WaitPool.h"
#include "platform/Git.h"

#include <QDateTime>

GitStatusCache::GitStatusCache(std::function<void()> changed, Reader read)
    : changed(std::move(changed))
    , read(std::move(read))
{
}

std::optional<GitInfo> GitStatusCache::readFolder(const QString& folder)
{
    const std::optional<GitFacts> facts = Git::facts(folder);
    if (!facts)
        return std::nullopt;
    GitInfo info;
    info.branch = facts->branch;
    info.changed = facts->changed;
    // The age is worked out now and stored as text, so it stays as it is until the next read.
    // Because of the separator the text is not empty even for an empty subject, and publish()
    // relies on that to recognise a commit.
    info.ahead = facts->ahead;
    // Our German age, not git's in the machine's language.
    if (facts->lastCommitTime)
        info.lastCommit = facts->lastCommitSubject + QStringLiteral(" · ")
            + RelativeDate::named(*facts->lastCommitTime, QDateTime::currentDateTime());
    info.whyNoCommit = facts->whyNoCommit;
    info.whyUnreadable = facts->whyUnreadable;
    return info;
}

void GitStatusCache::refresh(const Project& project)
{
    if (reading.contains(project.path)) {
        // Requests during a running read collapse into one: three calls lead to a single further
        // read, under the id given last.
        again.insert(project.path, project.id);
        return;
    }
    startRead(project.path, project.id);
}

void GitStatusCache::startRead(const QString& folder, const QUuid& id)
{
    reading.insert(folder);
    // The reader is copied into the job, so the background work does not touch this object's
    // members.
    WaitPool::runOutside(
        this, [read = read, folder] { return read(folder); },
        [this, folder, id](const std::optional<GitInfo>& info) { publish(folder, id, info); });
}

void GitStatusCache::publish(const QString& folder, const QUuid& id, std::optional<GitInfo> info)
{
    // The folder must be freed first, as startRead() enters it again. The result in hand is still
    // published; the repeated read replaces it later.
    reading.remove(folder);
    if (again.contains(folder))
        startRead(folder, again.take(folder));
    // Without a result the earlier entry stays and no change is announced.
    if (!info)
        return;
    if (!info->lastCommit.isEmpty())
        commitFailures.remove(id);
    // A missing identity the read finds itself; why the first commit failed stays said until
    // there is a commit.
    else if (info->whyNoCommit.isEmpty() && info->whyUnreadable.isEmpty())
        info->whyNoCommit = commitFailures.value(id);
    infos.insert(id, *info);
    changed();
}

void GitStatusCache::noteCommitFailure(const QUuid& projectId, const QString& why)
{
    commitFailures.insert(projectId, why);
}

void GitStatusCache::commitEverything(const Project& project)
{
    WaitPool::run(
        this, [folder = project.path] { return Git::commitEverything(folder); },
        [this, project](const std::optional<QString>& failure) {
            // The failure is noted before the refresh so that the read started there can pick it
            // up in publish().
            if (failure && *failure != Git::noIdentity)
                noteCommitFailure(project.id, *failure);
            refresh(project);
        });
}
