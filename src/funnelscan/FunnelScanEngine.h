#pragma once
#include <QString>

// The funnel scan's engine: a Node.js script with its npm packages in one folder.
namespace FunnelScanEngine {
// The folder holding "funnel-scan.mjs".
QString dir();
}
