/*
 * Takes the engine's folder from the path of its script resource.
 */
#include "FunnelScanEngine.h"
#include "platform/Resources.h"

#include <QFileInfo>

QString FunnelScanEngine::dir()
{
    return QFileInfo(Resources::path(QStringLiteral("funnel-scan/funnel-scan.mjs"))).path();
}
