#pragma once
#include "platform/GitFacts.h"

#include <QString>
#include <QStringList>
#include <optional>

// The one way the app reads and writes a project's repository: through libgit2, in this
// process. A repository's configuration may name programs (core.fsmonitor, hooks, pagers,
// diff.external, textconv and filter drivers, gpg.program for signatures); libgit2 runs none
// of them, and no git program is started. Only regular files of sizes a real repository has are
// opened (GitFileRule): a named pipe, a device or a bloated file makes a repository unreadable
// instead of holding or swelling the call. Every call blocks: never on the main thread.
namespace Git {
// Why a commit cannot be made without a name and address, with the two lines that set them.
inline const QString noIdentity = QStringLiteral(
    "Git kennt noch keinen Namen und keine E-Mail-Adresse für Commits. Einmal im Terminal eingeben:\n"
    "git config --global user.name \"Dein Name\"\n"
    "git config --global user.email \"du@example.com\"");

// The facts of the folder's own repository (its ".git", the work tree inside the folder, objects
// and linked files from inside the folder only); nothing when there is none; only
// `whyUnreadable` when it cannot be read or points out of the folder.
std::optional<GitFacts> facts(const QString& folder);

// The short status, an empty line and the statistics of the unstaged diff of the folder's own
// repository, as `git status --short` and `git diff --stat` print them, trimmed; empty without
// a repository or changes, and for one that `facts` finds unreadable.
QString changes(const QString& folder);

// The files of the index below `folder`, relative to it, as `git ls-files` lists them;
// nothing without a repository.
std::optional<QStringList> trackedFiles(const QString& folder);

// Whether `folder` lies in the work tree of a repository.
bool insideWorkTree(const QString& folder);

// Why a commit in `folder` (its repository; for an empty path or none, the user's
// configuration) would have no author: the German reason with the lines that set one; nothing when an identity is known.
std::optional<QString> missingIdentity(const QString& folder);

// A repository in `folder` (a new one unless it has its own) with every file that is not ignored
// in a commit "Projekt angelegt"; nothing when it worked, else the German reason. A repository
// `facts` finds unreadable is left as it is, with that reason.
std::optional<QString> commitEverything(const QString& folder);
}
