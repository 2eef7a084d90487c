#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading a built site and a template's files without following links and without holding a
// whole file in memory: what the leftover check of a prepared design base needs. Blocking.
namespace SiteScan {
// The paths of every file and folder below `root`, relative to it, in name order; links are
// neither listed nor entered. Empty when `root` cannot be read.
QStringList entries(const QString& root);

// Which of `texts` (UTF-8 bytes) the file at `path` holds, one flag per text; nothing when the
// file cannot be read or is not valid UTF-8. Reads the file once, in chunks.
std::optional<QList<bool>> contains(const QString& path, const QList<QByteArray>& texts);

// The SHA-256 digest of a regular file's content, read in chunks; nothing when unreadable.
std::optional<QByteArray> digest(const QString& path);
}
