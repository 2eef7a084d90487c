#include "GitFileRule.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("eine benannte Pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("ein Gerät");
}

bool inside(const QString& folder, const QString& path)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// Where a file named inside `folder` really lies when a link takes it out of the folder; else
// empty. So a linked index, ref or object store cannot bring in another repository's data.
QString leadsOutOf(const QString& folder, const QString& path)
{
    if (!inside(folder, path))
        return {};
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() || real == folder || inside(folder, real) ? QString() : real;
}

// The largest a file at `path` may be to be read; none for objects, packs and the work tree's
// own files, which libgit2 never reads whole.
std::optional<qint64> largest(const QString& folder, const QByteArray& path)
{
    const QList<QByteArray> parts = path.split('/');
    const QByteArray& name = parts.constLast();
    const qsizetype gitDir = parts.indexOf(QByteArrayLiteral(".git"));
    if (gitDir >= 0) {
        if (parts.indexOf(QByteArrayLiteral("objects"), gitDir) >= 0)
            return std::nullopt;
        if (name == "index")
            return GitFileRule::kIndexBytes;
        return name == "packed-refs" ? GitFileRule::kRefListBytes : GitFileRule::kTextBytes;
    }
    if (name == ".gitignore" || name == ".gitattributes")
        return GitFileRule::kTextBytes;
    // Outside the work tree libgit2 reads only the configuration, ignore and attribute files of
    // the user and the system and the files they include.
    if (inside(folder, QFile::decodeName(path)))
        return std::nullopt;
    return GitFileRule::kTextBytes;
}
}

std::optional<QString> GitFileRule::refusal(const QString& folder, const QByteArray& path, const struct stat& info,
                                            bool reading)
{
    const QString name = shown(folder, QFile::decodeName(path));
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))
        return QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern %2.").arg(name, kindOf(info.st_mode));
    if (const QString outside = leadsOutOf(folder, QFile::decodeName(path)); !outside.isEmpty())
        return QStringLiteral("„%1“ führt aus dem Projektordner hinaus: „%2“.").arg(name, outside);
    const std::optional<qint64> limit = largest(folder, path);
    if (!reading || !S_ISREG(info.st_mode) || !limit || info.st_size <= *limit)
        return std::nullopt;
    return QStringLiteral("„%1“ ist größer als %2 MB – mehr, als eine solche Datei in einem echten Repository hat.")
        .arg(name)
        .arg(*limit >> 20);
}

QString GitFileRule::shown(const QString& folder, const QString& path)
{
    return inside(folder, path) ? path.mid(folder.size() + 1) : path;
}
