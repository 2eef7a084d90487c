/*
 * Chooses one folder for all files: once the installed folder exists, path() stays in it even for
 * a file it lacks.
 */
#include "BundleResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BundleResources::dir()
{
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/nubrik"));
        // A plain file of that name does not count.
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(NUBRIK_SOURCE_RESOURCES);
}

QString BundleResources::path(const QString& relative)
{
    return dir() + QLatin1Char('/') + relative;
}
