/*
 * Builds the path from the prefix and a new UUID, makes the folder at once and deletes the whole
 * tree through remove(), from the destructor at the latest.
 */
#include "ScratchFolder.h"
#include "core/UuidText.h"

#include <QDir>

ScratchFolder::ScratchFolder(const QString& prefix, Name name)
{
    const QString id = UuidText::upper(QUuid::createUuid());
    folder = QDir(QDir::tempPath()).filePath(prefix + (name == Name::fullUuid ? id : id.left(6)));
    QDir().mkpath(folder);
}

ScratchFolder::~ScratchFolder()
{
    remove();
}

QString ScratchFolder::file(const QString& name) const
{
    return QDir(folder).filePath(name);
}

void ScratchFolder::remove()
{
    QDir(folder).removeRecursively();
}
