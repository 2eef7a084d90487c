/*
 * Finds a project's site folder, lists its pages, condenses its files into a stamp and a
 * fingerprint that show changes, and maps request addresses to files inside it. scan() does the
 * walking; pages(), watch() and stamp() each run it anew and keep only their part. When siteRoot()
 * yields nothing, scan() returns a refusal with no pages. file() needs no scan: it resolves one
 * address against the root its caller passes.
 */
#include "PreviewFiles.h"
#include "core/Text.h"
#include "projects/QualityCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

const QSet<QString> kPageExtensions = {QStringLiteral("html"), QStringLiteral("htm")};
const QSet<QString> kWatchedExtensions = {
    QStringLiteral("html"), QStringLiteral("htm"),  QStringLiteral("css"),  QStringLiteral("js"),   QStringLiteral("mjs"),
    QStringLiteral("json"), QStringLiteral("svg"),  QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
    QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("woff2")};
// Compared with the number of slashes in the relative path: a/b/c.html has two and is listed,
// a/b/c/d.html has three and is not.
constexpr int kMaxPageDepth = 3;

// Walks one folder; false once the limit is reached. Plain readdir: the walk runs every 1.5 s
// and only the watched files need their times read.
bool walkFolder(const QByteArray& folder, const QString& prefix, int limit, int& count,
                const std::function<void(const QString&, const QByteArray&)>& visit)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.constData()), closedir);
    // A folder that cannot be opened counts as empty, and the walk goes on with its siblings.
    if (!dir)
        return true;
    while (const dirent* entry = readdir(dir.get())) {
        // Hidden names, "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (PreviewFiles::skip.contains(name))
            continue;
        // The count is shared by all levels and includes folders, but not hidden or skipped names.
        // With a limit of 2 the third name ends the whole walk, unvisited.
        if (++count > limit)
            return false;
        const QByteArray path = folder + '/' + entry->d_name;
        // The type from readdir saves a stat call per name; where the file system leaves it
        // unknown, lstat decides. Either way a symbolic link is no folder, so linked folders are
        // not entered and cannot send the walk in circles.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFolder = lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        const QString relative = prefix + name;
        visit(relative, path);
        if (isFolder && !walkFolder(path, relative + QLatin1Char('/'), limit, count, visit))
            return false;
    }
    return true;
}

// The lower-case extension of the last path part; empty without one.
QString extensionOf(const QString& relative)
{
    const qsizetype dot = relative.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || relative.indexOf(QLatin1Char('/'), dot) >= 0)
        return QString();
    return relative.mid(dot + 1).toLower();
}

// The path's percent escapes decoded once; nothing when an escape is malformed or the
// result is no UTF-8.
std::optional<QString> strictlyDecoded(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    // fromPercentEncoding() reports no errors, so each escape is checked first: a trailing %4 is
    // too short and %zz has no hex digits. The cast to uchar matters because isxdigit() is
    // undefined for negative values other than EOF.
    for (qsizetype i = bytes.indexOf('%'); i >= 0; i = bytes.indexOf('%', i + 1)) {
        if (i + 2 >= bytes.size() || !isxdigit(uchar(bytes[i + 1])) || !isxdigit(uchar(bytes[i + 2])))
            return std::nullopt;
    }
    return Text::strictUtf8(QByteArray::fromPercentEncoding(bytes));
}

// True for a/.git/x, where one folder on the way is hidden, and false for a/b.html.
bool hasHiddenPart(const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.startsWith(QLatin1Char('.')); });
}

}

PreviewFiles::Note PreviewFiles::Note::make(const QString& page, const QString& place, const QString& text)
{
    Note note;
    note.page = page;
    note.place = place;
    note.text = text;
    return note;
}

QString PreviewFiles::Note::where() const
{
    return place.isEmpty() ? page : page + QStringLiteral(" · ") + place;
}

void PreviewFiles::walk(const QString& folder, int limit, const std::function<void(const QString&, const QByteArray&)>& visit)
{
    // One count for the whole tree. A walk cut short by the limit is not reported: the caller has
    // simply been shown the names up to there.
    int count = 0;
    walkFolder(QFile::encodeName(folder), QString(), limit, count, visit);
}

std::optional<QString> PreviewFiles::siteRoot(const QString& project)
{
    if (QualityCheck::siteOutside(project))
        return std::nullopt;
    // When siteDir() names no folder, the project folder itself is the site.
    return QualityCheck::siteDir(project).value_or(project);
}

void PreviewFiles::sortPages(QStringList& pages)
{
    // The start page first, the rest by code point (QString compares UTF-16 units, which puts
    // characters beyond the first plane before some of the plane's own).
    const auto key = [](const QString& page) { return std::pair(page != QLatin1String("index.html"), page.toUcs4()); };
    // The key's first half is false for index.html and false sorts before true; sub/index.html is
    // sorted like any other page.
    std::stable_sort(pages.begin(), pages.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
}

PreviewFiles::Site PreviewFiles::scan(const QString& project)
{
    Site site;
    const auto root = siteRoot(project);
    if (!root) {
        site.refusal = QualityCheck::siteOutside(project);
        return site;
    }
    QStringList watched;
    walk(*root, kWalkLimit, [&](const QString& relative, const QByteArray& path) {
        const QString extension = extensionOf(relative);
        if (kPageExtensions.contains(extension) && relative.count(QLatin1Char('/')) < kMaxPageDepth)
            site.pages.append(relative);
        // stat, not QFileInfo: its local-time dates cost more than the whole walk.
        struct stat status {};
        // stat() follows links, so a change to a linked file counts; a link whose target is gone
        // is left out of the watch.
        if (!kWatchedExtensions.contains(extension) || stat(path.constData(), &status) != 0)
            return;
        // Milliseconds since the epoch: 5 s and 250000000 ns give 5250, which the stamp holds as
        // 5.25 seconds.
        const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        site.watch.stamp = std::max(site.watch.stamp, double(modified) / 1000.0);
        // Size and time stand in for the content, so no file has to be read. A path cannot contain
        // a NUL, which keeps the three fields apart.
        watched.append(relative + QLatin1Char('\0') + QString::number(qint64(status.st_size)) + QLatin1Char('\0')
                       + QString::number(modified));
    });
    sortPages(site.pages);
    // Enumeration order is the file system's; the digest must not depend on it.
    watched.sort();
    // The stamp need not move when a file is deleted, renamed or replaced by an older one; the
    // fingerprint does, because the list itself differs.
    site.watch.fingerprint = QCryptographicHash::hash(watched.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1);
    return site;
}

QStringList PreviewFiles::pages(const QString& project)
{
    return scan(project).pages;
}

PreviewFiles::Watch PreviewFiles::watch(const QString& project)
{
    return scan(project).watch;
}

double PreviewFiles::stamp(const QString& project)
{
    return watch(project).stamp;
}

std::optional<QString> PreviewFiles::file(const QUrl& address, const QString& root)
{
    // Links are resolved in the root as well as in the file below, so the two paths can be
    // compared as text. A root that does not exist gives an empty path.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return std::nullopt;
    const QString path = address.path(QUrl::FullyDecoded);
    // A path that does not decode, such as 100%.html, is used as it stands.
    const QString relative = strictlyDecoded(path).value_or(path);
    // cleanPath() folds ".." parts, so the candidate may point outside the root here; the prefix
    // test further down decides.
    QString candidate = QDir::cleanPath(canonicalRoot + QLatin1Char('/') + relative);
    QFileInfo info(candidate);
    // An address blog means blog/index.html when blog is a folder, and blog.html when nothing of
    // that name exists.
    if (info.isDir())
        candidate += QStringLiteral("/index.html");
    else if (!info.exists() && info.suffix().isEmpty())
        candidate += QStringLiteral(".html");

    const QFileInfo resolved(candidate);
    const QString served = resolved.canonicalFilePath();
    // The canonical path is empty for a missing file and shows where a link really leads. The
    // added slash matters: with the root /site, the file /site-old/a.html begins with /site but
    // not with /site/.
    if (served.isEmpty() || !served.startsWith(canonicalRoot + QLatin1Char('/')))
        return std::nullopt;
    // Only plain files: a FIFO would block the reader, a device is no page.
    if (!QFileInfo(served).isFile() || hasHiddenPart(served.mid(canonicalRoot.size() + 1)))
        return std::nullopt;
    return served;
}

QString PreviewFiles::mime(const QString& extension)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("html"), QStringLiteral("text/html")},        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("css"), QStringLiteral("text/css")},          {QStringLiteral("js"), QStringLiteral("text/javascript")},
        {QStringLiteral("mjs"), QStringLiteral("text/javascript")},   {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},     {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},       {QStringLiteral("avif"), QStringLiteral("image/avif")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},         {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},      {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("ttf"), QStringLiteral("font/ttf")},          {QStringLiteral("mp4"), QStringLiteral("video/mp4")}};
    // Lower-cased first, so PNG finds png; an extension outside the table is sent as plain bytes.
    return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

QString PreviewFiles::feedback(const QList<Note>& notes)
{
    QStringList lines;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Place and text go in with a single arg() call: filled one after the other, a %3 inside a
        // page name would be taken for the text's slot. The first note is numbered 1.
        lines.append(QStringLiteral("%1. [%2] %3").arg(i + 1).arg(notes[i].where(), notes[i].text));
    }
    return QStringLiteral("Anmerkungen aus der Vorschau. Setze jede um, prüfe danach mit `nubrik2 check` und fasse kurz "
                          "zusammen:\n")
        + lines.join(QLatin1Char('\n'));
}
