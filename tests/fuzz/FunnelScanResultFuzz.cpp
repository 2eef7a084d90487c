// Any bytes as a recorded scan's "funnel.json": loading never crashes, and no path it keeps
// leads out of the scan folder.
#include "FuzzCheck.h"
#include "funnel/scan/FunnelScanResult.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
QString folder;

bool inside(const std::optional<QString>& path)
{
    // A missing or empty path leads nowhere and passes. The slash keeps a sibling out:
    // "scan2/a.png" starts with "scan" but not with "scan/".
    return !path || path->isEmpty() || path->startsWith(folder + QLatin1Char('/'));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir scans;
    folder = scans.path() + QStringLiteral("/scan");
    QDir().mkpath(folder + QStringLiteral("/step-1"));
    // An empty screenshot that really exists, so an input can name a file that is there as well as
    // ones that are not.
    QFile(folder + QStringLiteral("/step-1/desktop.png")).open(QIODevice::WriteOnly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(folder + QStringLiteral("/funnel.json"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    // Flushes the buffered bytes to disk before load reads the folder.
    file.close();
    const auto result = FunnelScanResult::load(folder);
    if (!result)
        return 0;
    for (const FunnelScanResult::Step& step : result->steps) {
        // A step may lie in the scan folder itself, which inside() alone would refuse for lack of
        // the slash.
        FUZZ_CHECK(step.dir.isEmpty() || step.dir == folder || inside(step.dir));
        for (const auto& path : {step.desktop, step.mobile, step.atfDesktop, step.atfMobile, step.videoDesktop,
                                 step.videoMobile})
            FUZZ_CHECK(inside(path));
    }
    // The result is dropped; the call only has to return.
    result->funnelType();
    return 0;
}
