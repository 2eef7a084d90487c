#pragma once
#include "DiagnosticModes.h"

#include <QStringList>

// The funnel builder's group of diagnostic modes: the format export, the check run of the
// funnel-builder section and the three benchmarks. Each runs with the funnel draft's saving
// off (no user draft is touched, samples start from the plain defaults) and ends the process.
namespace FunnelModes {
bool inGroup(DiagnosticModes::Mode mode);
// Runs `mode` of the group with the process arguments (the executable left out).
[[noreturn]] void run(DiagnosticModes::Mode mode, const QStringList& arguments);
}
