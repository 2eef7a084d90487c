#pragma once
#include <QString>
#include <optional>

// What a funnel scan recorded, read from "funnel.json" in its folder. No scan result is read
// yet: every folder counts as holding none.
struct FunnelScanResult {
    bool operator==(const FunnelScanResult&) const = default;

    // The result in `folder`; nothing when it is missing, unreadable or of a newer schema.
    static std::optional<FunnelScanResult> load(const QString& folder);
};
