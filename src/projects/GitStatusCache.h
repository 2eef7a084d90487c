#pragma once
#include "projects/GitInfo.h"
#include "records/Project.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

// The git status of each project folder as last read, kept in memory only. Reads run on the
// wait pool's outside threads, one at a time per folder: a refresh asked for while its folder is
// read runs once that read is over. Results land on the main thread (this object is their
// context) and tell `changed`.
class GitStatusCache : public QObject {
public:
    // Reads the status of a folder; nothing when it is no repository. Blocks.
    using Reader = std::function<std::optional<GitInfo>(const QString& folder)>;

    explicit GitStatusCache(std::function<void()> changed, Reader read = readFolder);

    const QHash<QUuid, GitInfo>& all() const { return infos; }
    // Reads the project's status anew, unless its folder is no repository.
    void refresh(const Project& project);
    // Why the project's first commit failed; said until there is a commit.
    void noteCommitFailure(const QUuid& projectId, const QString& why);
    // Commits every file of the project that git does not ignore, then reads its status anew.
    void commitEverything(const Project& project);

    // The status of `folder`'s own repository through Git; nothing without a ".git".
    static std::optional<GitInfo> readFolder(const QString& folder);

private:
    void startRead(const QString& folder, const QUuid& id);
    void publish(const QString& folder, const QUuid& id, std::optional<GitInfo> info);

    std::function<void()> changed;
    Reader read;
    QHash<QUuid, GitInfo> infos;
    QHash<QUuid, QString> commitFailures;
    QSet<QString> reading;
    // The project each folder under read is to be read for once more.
    QHash<QString, QUuid> again;
};
