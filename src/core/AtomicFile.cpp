#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>

namespace {
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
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
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(target, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (permissions)
        QFile::setPermissions(target, *permissions);
    return true;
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
