#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
constexpr int kMaxLinkHops = 40;

// The file a save of `path` replaces: links to it followed the way QSaveFile follows them.
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int hop = 0; hop < kMaxLinkHops && info.isSymLink(); ++hop) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        info.setFile(target);
    }
    return info.filePath();
}

// Where a save of `path` lands, with every link of its folders resolved; empty when the
// folder does not exist.
QString landingPath(const QString& path)
{
    const QFileInfo target(resolvedTarget(path));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(target.fileName());
}

bool isWithin(const QString& folder, const QString& path)
{
    return folder == QLatin1String("/") || path.startsWith(folder + QLatin1Char('/'));
}

// The first link on the way from `folder` to `path`: the one that leads out.
QString firstLink(const QString& folder, const QString& path)
{
    QString at = folder;
    for (const QString& part : QDir(folder).relativeFilePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = QDir(at).filePath(part);
        if (QFileInfo(at).isSymLink())
            return at;
    }
    return path;
}

// Puts `data` into the new file and onto the disk; why not when it could not. Qt's commit() renames
// the new file into place even when its buffer could not be written out (a full disk), which
// would replace a small state file with an empty one: every byte must be written before it.
std::optional<QString> writtenOut(QSaveFile& file, const QByteArray& data)
{
    // Qt leaves its error text empty for a short write: errno names the cause.
    errno = 0;
    if (file.write(data) == data.size() && file.flush() && ::fsync(file.handle()) == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
}

// The name a write gives its temporary file: the target's name, a dot and six letters or digits.
bool isTemporaryName(const QString& name, const QString& target)
{
    if (name.size() != target.size() + 7 || !name.startsWith(target + QLatin1Char('.')))
        return false;
    return std::all_of(name.end() - 6, name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}
}

bool AtomicFile::write(const QString& path, const QByteArray& data, QString* error,
                       std::optional<QFileDevice::Permissions> permissions)
{
    const QString target = resolvedTarget(path);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(target, file.errorString());
        return false;
    }
    if (permissions)
        file.setPermissions(*permissions);
    if (const auto why = writtenOut(file, data); why || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(target, why.value_or(file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (permissions)
        QFile::setPermissions(target, *permissions);
    return true;
}

std::optional<QString> AtomicFile::replaceEntry(const QString& path, const QByteArray& data,
                                                QFileDevice::Permissions permissions)
{
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush() || !temp.setPermissions(permissions))
        return temp.errorString();
    // rename() replaces the entry itself, a link included, where QSaveFile would follow it.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    temp.setAutoRemove(false);
    return std::nullopt;
}

std::optional<QString> AtomicFile::linkOutOf(const QString& folder, const QString& path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString landing = landingPath(path);
    if (landing.isEmpty() || (!root.isEmpty() && isWithin(root, landing)))
        return std::nullopt;
    return QStringLiteral("„%1“ verweist aus dem Projektordner „%2“ hinaus; es wurde nichts geschrieben.")
        .arg(firstLink(folder, path), folder);
}

bool AtomicFile::writeInside(const QString& folder, const QString& path, const QByteArray& data, QString* error)
{
    if (const auto refusal = linkOutOf(folder, path)) {
        if (error)
            *error = *refusal;
        return false;
    }
    // A missing folder fails the write with the usual reason.
    const QString landing = landingPath(path);
    return write(landing.isEmpty() ? path : landing, data, error);
}

void AtomicFile::removeLeftovers(const QString& path)
{
    const QFileInfo target(resolvedTarget(path));
    const QDir folder = target.dir();
    const QStringList candidates = folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        if (!isTemporaryName(name, target.fileName()))
            continue;
        QJsonParseError error{};
        QJsonDocument::fromJson(read(folder.filePath(name)).value_or(QByteArray()), &error);
        if (error.error != QJsonParseError::NoError)
            QFile::remove(folder.filePath(name));
    }
}

std::optional<QString> AtomicFile::setAside(const QString& path, const QByteArray& bytes)
{
    const QFileInfo file(path);
    const QString name = QStringLiteral("%1.unlesbar-%2.%3")
                             .arg(file.completeBaseName())
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(file.suffix());
    const QString copyPath = file.dir().filePath(name);
    QFile copy(copyPath);
    // User-only from the start: the bytes may hold the same as the state file they come from.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivate))
        // A copy of the same second may already hold exactly these bytes.
        return read(copyPath) == bytes ? std::optional(name) : std::nullopt;
    bool kept = copy.write(bytes) == bytes.size() && copy.flush() && ::fsync(copy.handle()) == 0;
    copy.close();
    kept = kept && copy.error() == QFileDevice::NoError;
    if (!kept)
        copy.remove();
    return kept ? std::optional(name) : std::nullopt;
}

std::optional<QByteArray> AtomicFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool AtomicFile::makePrivateDir(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool AtomicFile::entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
