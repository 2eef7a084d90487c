#pragma once
#include "funnelscan/FunnelScanRun.h"

#include <QList>
#include <QString>
#include <optional>

// The funnel-hack test mode: five real scans through the scan script against a local test
// funnel (without opt-in, with opt-in, with a forced video encoder, aborted, unreachable),
// then what the app makes of them: the results, the builder prefill, the analysis prompt, the
// exit messages, the import of a recorded ZIP archive and the modelling rules. Works in a
// folder of its own, which it empties first: only a new or empty one or one it marked on an
// earlier run. Main thread; ends the process.
namespace FunnelHackTest {
// Written into the work folder, so a later run may empty it again.
inline constexpr const char* kMarker = ".nubrik-funnelhack-test";
// After a scan passed its limit: how long its stopped group may take to end.
inline constexpr double kStopWait = 10;

// One of the five scans.
struct Scan {
    QString letter; // its folder below the work folder
    FunnelScanRun::Options options;
    double limit = 0; // seconds
    bool abortAfterFirst = false;
};

// The base address without one trailing "/".
QString baseAddress(const QString& given);
// The five scans in their order: A, B, W, C, D.
QList<Scan> scans(const QString& base, const QString& work);
// Runs one scan on the shared run and gives its exit status; nothing when it could not start
// or passed its limit, after which it is aborted, its group stopped and its end waited for.
std::optional<int> scan(const Scan& scan);

// Runs the mode with the two values behind its flag and ends the process: 0 when all checks
// passed, 1 when one failed or the work folder is refused.
[[noreturn]] void run(const QString& base, const QString& work);
}
