#include "PublishStaging.h"
#include "core/NubrikError.h"

#include <QDir>

namespace {
NubrikError failure(const QString& reason)
{
    return NubrikError(QStringLiteral("Publish"), 2,
                       QStringLiteral("Der Arbeitsordner zum Veröffentlichen konnte nicht angelegt werden: %1").arg(reason));
}
}

PublishStaging::PublishStaging(const QString& slug)
    : dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nb-publish-XXXXXXXX")))
{
    // QTemporaryDir makes the folder with a name nobody held before, readable by the user only.
    if (!dir->isValid())
        throw failure(dir->errorString());
    sitePath = dir->filePath(slug);
    if (!QDir().mkdir(sitePath))
        throw failure(sitePath);
}
