/*
 * Fills a default builder document; name and folder are set only when a project is given, and the
 * scan result is not read.
 */
#include "FunnelHack.h"
#include "FunnelScanResult.h"
#include "projects/Project.h"

FunnelConfig FunnelHack::builderConfig(const FunnelScanResult& result, const std::optional<Project>& project)
{
    Q_UNUSED(result)
    FunnelConfig config;
    config.start.source = QStringLiteral("funnelHack");
    if (project) {
        config.project.name = QString(project->name).remove(QStringLiteral("Funnel-Hack "));
        config.start.funnelHackFolder = project->path;
    }
    return config;
}
