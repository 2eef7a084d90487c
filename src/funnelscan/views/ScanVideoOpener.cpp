#include "ScanVideoOpener.h"
#include "platform/LoadedModule.h"

namespace {
ScanVideoOpener::Open& installed()
{
    static ScanVideoOpener::Open open;
    return open;
}
}

void ScanVideoOpener::install(Open open)
{
    installed() = std::move(open);
}

bool ScanVideoOpener::open(const FunnelScanResult::Video& video, QWidget* parent)
{
    if (!installed())
        LoadedModule::load(QStringLiteral("media"));
    if (!installed())
        return false;
    installed()(video, parent);
    return true;
}
