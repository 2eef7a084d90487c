#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <QString>
#include <optional>

// "funnel.json" read once per path and modification time, so screens that show a scan on
// every redraw do not parse it again. Main thread only.
namespace ScanResultCache {
// As `FunnelScanResult::load`, from the cache while the file is unchanged.
std::optional<FunnelScanResult> load(const QString& folder);
}
