/*
 * Decides whether a folder may be emptied, and empties it. `renew` asks `usable` before it deletes
 * anything and then has `claim` write the marker, which is what lets the next run empty the same
 * folder although it is full by then.
 */
#include "TestRoot.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString canonical(const QString& path)
{
    // Links are resolved, so a link to the home folder counts as the home folder. A path that does
    // not exist resolves to an empty string and is compared in its absolute form.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath(resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved);
}
}

bool TestRoot::isProtected(const QString& folder)
{
    const QString path = canonical(folder);
    const QString home = canonical(AppHome::home());
    // The added slash keeps "/home/an" from counting as a parent of "/home/anna"; the root needs
    // its own test, since "//" begins no cleaned path.
    return path == QLatin1String("/") || home == path || home.startsWith(path + QLatin1Char('/'));
}

bool TestRoot::isNewOrEmpty(const QString& folder)
{
    const QFileInfo info(folder);
    // Must come first: a link whose target is gone does not exist for `exists` and would pass as a
    // new folder.
    if (info.isSymLink())
        return false;
    if (!info.exists())
        return true;
    return info.isDir() && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool TestRoot::hasMarker(const QString& folder, const QString& marker)
{
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() && QFileInfo(QDir(folder).filePath(marker)).isFile();
}

QString TestRoot::refusal(const QString& folder)
{
    return QStringLiteral("Fehler: %1 ist nicht leer und kein Testordner – nichts gelöscht.").arg(folder);
}

bool TestRoot::claim(const QString& folder, const QString& marker)
{
    return QDir().mkpath(folder) && AtomicFile::write(QDir(folder).filePath(marker), QByteArray());
}

bool TestRoot::usable(const QString& folder, const QString& marker)
{
    return !isProtected(folder) && (isNewOrEmpty(folder) || hasMarker(folder, marker));
}

bool TestRoot::renew(const QString& folder, const QString& marker)
{
    if (!usable(folder, marker))
        return false;
    QDir(folder).removeRecursively(); // a leftover only shows in the checks that meet it
    return claim(folder, marker);
}
