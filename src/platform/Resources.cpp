/*
 * Looks for the installed folder on each call and falls back to the one set at build time.
 */
#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString Resources::dir()
{
    // The executable's folder is known only once the application object exists.
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nubrik"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(NUBRIK_SOURCE_RESOURCES);
}

QString Resources::path(const QString& relative)
{
    return dir() + QLatin1Char('/') + relative;
}
