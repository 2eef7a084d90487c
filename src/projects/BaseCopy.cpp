/*
 * Copies listed files from a source tree into a project folder. `into` judges each path first by
 * its text, then by what stands at the source, and last by the destination, where missing folders
 * are made level by level. A file that fails a stage is skipped without a report and the rest go
 * on.
 */
#include "BaseCopy.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {
// A plain relative path that cannot climb out of the folder it is joined to.
bool isPlainRelative(const QString& relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Splitting "a//b" or "a/" yields an empty part and "../x" a dot part, so all three are
    // refused.
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

// The regular file at `relative` below the source, reached without any link; nothing otherwise.
std::optional<QString> sourceFile(const QString& canonicalRoot, const QString& root, const QString& relative)
{
    const QFileInfo file(root + QLatin1Char('/') + relative);
    // The canonical path resolves links in the folders on the way too, so this comparison catches
    // a file behind a linked folder, which `isSymLink` on the file alone would miss.
    if (!file.isFile() || file.isSymLink() || file.canonicalFilePath() != canonicalRoot + QLatin1Char('/') + relative)
        return std::nullopt;
    return file.filePath();
}

// Copies one file unless something already stands at the destination.
void copyNew(const QString& source, const QString& dir, const QString& relative)
{
    const QString target = dir + QLatin1Char('/') + relative;
    if (!AtomicFile::entryExists(target) && BaseCopy::makeParents(dir, relative))
        QFile::copy(source, target);
}
}

bool BaseCopy::staysBehind(const QString& relative)
{
    static const QStringList ownFiles{"AGENTS.md",       "CLAUDE.md",   "PROJEKT.md",
                                      "BAUAUFTRAEGE.md", "vercel.json", ".nb-framework.json"};
    static const QStringList ownFolders{".studio/", "quellen/", "qa-bericht/", "dist/", "node_modules/", ".vercel/"};
    if (ownFiles.contains(relative))
        return true;
    // The slash at the end of each entry limits the match to whole folder names at the top level:
    // "dist/a.js" stays behind, "distance.js" does not.
    if (std::any_of(ownFolders.cbegin(), ownFolders.cend(), [&](const QString& f) { return relative.startsWith(f); }))
        return true;
    return relative.section(QLatin1Char('/'), -1).startsWith(QLatin1String(".env"));
}

bool BaseCopy::makeParents(const QString& dir, const QString& relative)
{
    QString at = dir;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Stops before the last part, the file name: for "a/b/c.txt" only "a" and "a/b" are checked or
    // created.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += QLatin1Char('/') + parts[i];
        const QFileInfo folder(at);
        // A link whose target is gone reports `exists()` as false, so links need their own test.
        if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
            return false;
        if (!folder.exists() && !QDir().mkdir(at))
            return false;
    }
    return true;
}

void BaseCopy::into(const QString& root, const QStringList& files, const QString& dir)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    for (const QString& relative : files) {
        if (!isPlainRelative(relative) || staysBehind(relative))
            continue;
        if (const auto source = sourceFile(canonicalRoot, root, relative))
            copyNew(*source, dir, relative);
    }
    // The source's own agent rules come along under a name of their own.
    if (const auto rules = sourceFile(canonicalRoot, root, QStringLiteral("AGENTS.md")))
        copyNew(*rules, dir, QStringLiteral("VORLAGE-REGELN.md"));
}

