#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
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
