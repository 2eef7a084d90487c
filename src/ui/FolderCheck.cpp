/*
 * Judges whether a typed path can serve as a project folder, and converts paths between their
 * typed and displayed forms. status() expands "~", cleans the path and looks at what is there: an
 * existing folder is classed by write access and contents, a missing one by its nearest existing
 * ancestor. pick() uses the same expansion and ancestor search to choose where the panel opens.
 * The checks create nothing, so an answer describes only the moment it was given.
 */
#include "FolderCheck.h"
#include "ui/FilePanel.h"
#include "ui/RecentFolders.h"

#include <QDir>
#include <QFile>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The home folder of a named user; nothing for an unknown name.
QString homeOf(const QString& user)
{
    if (user.isEmpty())
        return QDir::homePath();
    // getpwnam() returns a shared record that a later call may overwrite, so the folder is copied
    // out at once.
    const passwd* entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

enum class Kind { none, folder, other };

// What is at `path`, links followed; a dangling link is "other", since nothing can be
// created in its place.
Kind kindAt(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? Kind::folder : Kind::other;
    // A path below a folder that may not be searched fails both calls and counts as none.
    return ::lstat(path.constData(), &info) == 0 ? Kind::other : Kind::none;
}

bool writable(const QByteArray& path)
{
    return ::access(path.constData(), W_OK) == 0;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "/a" the slash is at 0, and cutting there would leave an empty path instead of the root.
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

// Whether the folder holds an entry other than ".DS_Store"; stops at the first one. A folder
// that cannot be listed counts as holding nothing.
bool holdsAnything(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (qstrcmp(name, ".") != 0 && qstrcmp(name, "..") != 0 && qstrcmp(name, ".DS_Store") != 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool holdsProject(const QByteArray& folder)
{
    static const char* const markers[] = {"CLAUDE.md", "AGENTS.md", "funnel-builder.json", ".git", "package.json"};
    struct stat info {};
    // lstat() accepts an entry of any type, such as the ".git" file of a linked worktree or a
    // dangling link.
    for (const char* marker : markers)
        if (::lstat(folder + '/' + marker, &info) == 0)
            return true;
    return false;
}

FolderCheck::Status statusOfFolder(const QByteArray& folder)
{
    using Status = FolderCheck::Status;
    // Asked first, so a folder without write access is reported as such whatever it holds.
    if (!writable(folder))
        return Status::notWritable;
    if (!holdsAnything(folder))
        return Status::empty;
    return holdsProject(folder) ? Status::hasProject : Status::notEmpty;
}
}

QString FolderCheck::expand(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (!trimmed.startsWith(u'~'))
        return trimmed;
    const qsizetype slash = trimmed.indexOf(u'/');
    // In "~user/x" the slash is at 5, so 4 characters from 1 give "user". Without a slash, −1
    // takes the whole rest; for a plain "~" that is empty and means the current user.
    const QString user = trimmed.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOf(user);
    // An unknown user leaves the "~" in place, and status() then answers noPath, since the path
    // does not start with "/".
    if (home.isEmpty())
        return trimmed;
    return slash < 0 ? home : home + trimmed.mid(slash);
}

QString FolderCheck::display(const QString& path)
{
    const QString expanded = expand(path);
    const QString home = QDir::homePath();
    if (expanded.isEmpty() || home.isEmpty() || home == QLatin1String("/"))
        return expanded;
    if (expanded == home)
        return QStringLiteral("~");
    // The added slash keeps a home of "/home/ann" from matching "/home/annex".
    if (expanded.startsWith(home + u'/'))
        return u'~' + expanded.mid(home.size());
    return expanded;
}

bool FolderCheck::ok(Status status)
{
    return status != Status::noPath && status != Status::notWritable && status != Status::isFile;
}

bool FolderCheck::warn(Status status)
{
    return status == Status::hasProject || status == Status::notEmpty;
}

QString FolderCheck::nearestExistingAncestor(const QString& path)
{
    QString current = QDir::cleanPath(path);
    // Each round drops one component, so the loop ends at "/" at the latest. The result may be a
    // file or a dangling link, which status() tests for itself.
    while (current != QLatin1String("/") && kindAt(QFile::encodeName(current)) == Kind::none) {
        const qsizetype slash = current.lastIndexOf(u'/');
        current = slash <= 0 ? QStringLiteral("/") : current.left(slash);
    }
    return current;
}

FolderCheck::Status FolderCheck::status(const QString& path)
{
    const QString expanded = expand(path);
    // A relative path would land wherever Nubrik was started.
    if (expanded.isEmpty() || !expanded.startsWith(u'/'))
        return Status::noPath;
    const QString clean = QDir::cleanPath(expanded);
    const QByteArray local = QFile::encodeName(clean);
    switch (kindAt(local)) {
    case Kind::folder:
        return statusOfFolder(local);
    case Kind::other:
        return Status::isFile;
    case Kind::none:
        break;
    }
    // Something below a file can never be created, so the ancestor must be a writable folder.
    const QByteArray ancestor = QFile::encodeName(nearestExistingAncestor(parentOf(clean)));
    // For "/home/u/a/b" with only "/home/u" present, that folder decides.
    return kindAt(ancestor) == Kind::folder && writable(ancestor) ? Status::willCreate : Status::notWritable;
}

std::optional<QString> FolderCheck::pick(const QString& start, const QString& prompt)
{
    const QString expanded = expand(start);
    // An empty start is passed on as empty; the ancestor search would turn it into "/".
    const auto chosen = FilePanel::chooseFolder(expanded.isEmpty() ? QString() : nearestExistingAncestor(expanded), prompt);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    RecentFolders::add(*chosen);
    return chosen;
}

std::optional<QString> FolderCheck::pickFile(const QStringList& types)
{
    const auto chosen = FilePanel::chooseFile(nameFilter(types));
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

QString FolderCheck::nameFilter(const QStringList& types)
{
    QStringList patterns;
    for (const QString& type : types) {
        if (type.isEmpty())
            continue;
        QString pattern = QStringLiteral("*.");
        // "mp3" becomes "*.[mM][pP]3", which matches either case even where patterns are
        // case-sensitive.
        for (const QChar c : type)
            pattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
        patterns << pattern;
    }
    // With no usable type the filter is empty, which chooseFile() takes as any file.
    if (patterns.isEmpty())
        return {};
    return QStringLiteral("Dateien (%1)").arg(patterns.join(u' '));
}
