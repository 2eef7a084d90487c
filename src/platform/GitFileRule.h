#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

// Which files of a repository the app reads: regular files (and folders) only, none that a link
// takes out of the project folder, and none bigger than a file of its kind is in a real
// repository, since libgit2 reads each one whole into memory. What it refuses, it says in
// German, naming the file as seen from the project folder.
namespace GitFileRule {
// Configuration, ignore and attribute files, HEAD and refs: a few hundred kilobytes at most.
constexpr qint64 kTextBytes = qint64(1) << 20;
// The list of packed refs: a million tags and branches.
constexpr qint64 kRefListBytes = qint64(64) << 20;
// The index: a work tree of about a million files.
constexpr qint64 kIndexBytes = qint64(128) << 20;

// Why the file at `path` in or around the repository of `folder` may not be opened (to be read
// when `reading`); nothing when it may.
std::optional<QString> refusal(const QString& folder, const QByteArray& path, const struct stat& info, bool reading);

// `path` relative to `folder` when it lies inside, else as it is.
QString shown(const QString& folder, const QString& path);
}
