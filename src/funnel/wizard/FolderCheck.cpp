/*
 * Converts paths between the typed form with "~" and the full form. `display` expands first, so
 * both spellings of a folder look the same.
 */
#include "FolderCheck.h"

#include <QDir>
#include <pwd.h>

namespace {
// The home folder of a named user; nothing for an unknown name.
QString homeOf(const QString& user)
{
    if (user.isEmpty())
        return QDir::homePath();
    // The returned entry is shared storage that a later lookup may overwrite, so the path is
    // copied out at once.
    const passwd* entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}
}

QString FolderCheck::expand(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (!trimmed.startsWith(u'~'))
        return trimmed;
    const qsizetype slash = trimmed.indexOf(u'/');
    // In "~user/web" the slash is at 5, so four characters from 1 give "user". Without a slash, -1
    // takes the whole rest.
    const QString user = trimmed.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOf(user);
    if (home.isEmpty())
        return trimmed;
    return slash < 0 ? home : home + trimmed.mid(slash);
}

QString FolderCheck::display(const QString& path)
{
    const QString expanded = expand(path);
    const QString home = QDir::homePath();
    // With "/" as home, the root folder itself would show as "~".
    if (expanded.isEmpty() || home.isEmpty() || home == QLatin1String("/"))
        return expanded;
    if (expanded == home)
        return QStringLiteral("~");
    if (expanded.startsWith(home + u'/'))
        return u'~' + expanded.mid(home.size());
    return expanded;
}
