#pragma once
#include "projects/GitInfo.h"
#include "records/Project.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <functional>

// The git status of each project folder as last read, kept in memory only. Reads run on the
// wait pool; their results land on the main thread (this object is their context) and tell
// `changed`.
class GitStatusCache : public QObject {
public:
    explicit GitStatusCache(std::function<void()> changed);

    const QHash<QUuid, GitInfo>& all() const { return infos; }
    // Reads the project's status anew, unless its folder is no repository.
    void refresh(const Project& project);
    // Why the project's first commit failed; said until there is a commit.
    void noteCommitFailure(const QUuid& projectId, const QString& why);

private:
    std::function<void()> changed;
    QHash<QUuid, GitInfo> infos;
};
