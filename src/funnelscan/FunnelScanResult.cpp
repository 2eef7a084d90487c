/*
 * Reports no result, whichever folder it is asked about.
 */
#include "FunnelScanResult.h"

std::optional<FunnelScanResult> FunnelScanResult::load(const QString& folder)
{
    Q_UNUSED(folder)
    return std::nullopt;
}
