#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// What one repository says about itself, as `Git::facts` reads it.
struct GitFacts {
    // The branch checked out, also one without a commit yet; "HEAD" when none is.
    QString branch;
    // Changed, staged and untracked entries, as `git status --porcelain` lists them.
    int changed = 0;
    // Commits not yet on the branch's upstream; 0 without one.
    int ahead = 0;
    std::optional<QDateTime> lastCommitTime;
    QString lastCommitSubject;
    // Without a commit: why none can be made now (a missing identity), in German; else empty.
    QString whyNoCommit;
    // Why the repository was not read, in German; every other fact is empty then.
    QString whyUnreadable;

    bool operator==(const GitFacts&) const = default;
};
