/*
 * Decides for each file separately, so a file absent from the installation is still looked for in
 * the source tree.
 */
#include "AppResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString installedDir()
{
    // applicationDirPath() needs the application object; before it exists, the empty result sends
    // file() to the source tree.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nubrik"));
}
}

QString AppResources::file(const QString& relative)
{
    const QString installed = installedDir();
    if (!installed.isEmpty() && QFileInfo::exists(installed + QLatin1Char('/') + relative))
        return installed + QLatin1Char('/') + relative;
    return QStringLiteral(NUBRIK_SOURCE_RESOURCES) + QLatin1Char('/') + relative;
}
