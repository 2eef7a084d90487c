/*
 * Creates a uniquely named folder and ties its lifetime to the returned object.
 */
#include "ExclusiveFolder.h"
#include "core/UuidText.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

std::unique_ptr<ExclusiveFolder> ExclusiveFolder::make(const QString& parent, const QString& prefix)
{
    // mkdir creates only the last level, so the parent must already exist; otherwise the caller
    // gets null.
    const QString path = parent + QLatin1Char('/') + prefix + UuidText::upper(QUuid::createUuid());
    // mkdir fails on anything already there, a planted link included.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return nullptr;
    return std::unique_ptr<ExclusiveFolder>(new ExclusiveFolder(path));
}

ExclusiveFolder::~ExclusiveFolder()
{
    QDir(folder).removeRecursively();
}
