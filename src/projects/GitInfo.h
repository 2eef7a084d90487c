#pragma once
#include <QString>

// The git status of one project folder as last read; kept in memory only.
struct GitInfo {
    QString branch;
    int changed = 0;
    int ahead = 0;
    QString lastCommit;
    // Without a commit: why there is none, in German, with what to do; else empty.
    QString whyNoCommit;
    // Why the repository was not read, in German with the file it stopped at; else empty.
    QString whyUnreadable;

    bool operator==(const GitInfo&) const = default;
};
