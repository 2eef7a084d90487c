#pragma once
#include "projects/FunnelConfig.h"

#include <QString>
#include <optional>

struct FunnelScanResult;
struct Project;

// The funnel-builder document a funnel scan prefills. Keeps no state.
namespace FunnelHackConfig {
// The page goal and button text for a step of this kind.
QString goal(const QString& kind);
QString cta(const QString& kind);
// A funnel-builder document prefilled from the scan: type, one page per step, colours and
// free fonts; named and placed after `project` when given.
FunnelConfig builderConfig(const FunnelScanResult& result, const std::optional<Project>& project);
}
