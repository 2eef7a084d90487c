/*
 * Unpacks an archive into a fresh staging folder, checks that it holds a framework and only then
 * moves it into place. The staging lies in the same home folder as the installed tree, so the move
 * is a rename and not a copy. A failure before the swap leaves the installed tree untouched.
 */
#include "FrameworkUnpack.h"
#include "core/AppHome.h"
#include "platform/ExclusiveFolder.h"
#include "platform/SafeUnzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {
const QString kStagingPrefix = QStringLiteral("nbf-staging-");

// Reads errno, so call it before anything else can overwrite it.
QString systemError(const QString& what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool renamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Stagings a killed app left behind in the home folder.
void removeOldStagings(const QString& home)
{
    for (const QString& name : QDir(home).entryList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        QDir(home + u'/' + name).removeRecursively();
}

// After success the old tree lies at `unpacked` (inside the staging), which goes with it.
std::optional<QString> swapIn(const QString& unpacked, const QString& root, const ExclusiveFolder& staging)
{
    const QString failure = QStringLiteral("Das Framework ließ sich nicht einsetzen");
    // exists() follows links and is false for a dangling one, hence the second test: only a truly
    // free place takes the plain rename.
    if (!QFileInfo::exists(root) && !QFileInfo(root).isSymLink())
        return renamePath(unpacked, root) ? std::nullopt : std::optional(systemError(failure));
    if (::renameat2(AT_FDCWD, QFile::encodeName(unpacked).constData(), AT_FDCWD, QFile::encodeName(root).constData(),
                    RENAME_EXCHANGE) == 0)
        return std::nullopt;
    // Only these two codes mean that the exchange itself is unavailable; on others, such as
    // EACCES, the fallback is not tried.
    if (errno != EINVAL && errno != ENOSYS)
        return systemError(failure);
    // File systems without the exchange: set the old tree aside and bring it back on failure.
    const QString aside = staging.file(QStringLiteral("alt"));
    if (!renamePath(root, aside))
        return systemError(failure);
    if (renamePath(unpacked, root))
        return std::nullopt;
    // The message is built before the old tree is moved back, since that rename may change errno.
    const QString error = systemError(failure);
    renamePath(aside, root);
    return error;
}
}

std::optional<QString> FrameworkUnpack::install(const QString& archive, const QString& root)
{
    const QString home = AppHome::ensureSupportDir();
    if (!QFileInfo(home).isDir())
        return QStringLiteral("Der Ordner %1 ließ sich nicht anlegen.").arg(home);
    // This would also delete the staging of an installation still running, which is why only one
    // may run at a time.
    removeOldStagings(home);
    const std::unique_ptr<ExclusiveFolder> staging = ExclusiveFolder::make(home, kStagingPrefix);
    if (!staging)
        return systemError(QStringLiteral("Der Ordner für das neue Framework ließ sich nicht anlegen"));
    if (!SafeUnzip::unpack(archive, staging->path(), {kMaxEntries, kMaxBytes}))
        return SafeUnzip::failureText();
    // The archive must hold one folder named like the last part of `root`, with a regular VERSION
    // file in it; a link in its place is refused.
    const QString unpacked = staging->file(QFileInfo(root).fileName());
    const QFileInfo version(unpacked + QStringLiteral("/VERSION"));
    if (!version.isFile() || version.isSymLink())
        return SafeUnzip::failureText();
    return swapIn(unpacked, root, *staging);
}
