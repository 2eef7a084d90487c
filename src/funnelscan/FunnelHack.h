#pragma once
#include "funnel/model/FunnelConfig.h"

#include <optional>

struct FunnelScanResult;
struct Project;

// Turns a funnel scan into a project and a builder draft. For now only the draft's start.
namespace FunnelHack {
// A builder document prefilled from a scan result and its project: the defaults, marked as
// coming from a scan, named after the project without "Funnel-Hack ".
FunnelConfig builderConfig(const FunnelScanResult& result, const std::optional<Project>& project);
}
