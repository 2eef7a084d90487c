#include "FunnelScanEngine.h"
#include "platform/AppResources.h"

#include <QFileInfo>

QString FunnelScanEngine::dir()
{
    return QFileInfo(AppResources::file(QStringLiteral("funnel-scan/funnel-scan.mjs"))).path();
}
