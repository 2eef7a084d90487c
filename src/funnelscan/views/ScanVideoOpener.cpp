/*
 * Keeps one process-wide hook for the function that shows the player: install() fills it, open()
 * calls what it yields or returns false.
 */
#include "ScanVideoOpener.h"
#include "platform/ModuleHook.h"

namespace {
ModuleHook<ScanVideoOpener::Open>& player()
{
    static ModuleHook<ScanVideoOpener::Open> hook(QStringLiteral("media"));
    return hook;
}
}

void ScanVideoOpener::install(Open open)
{
    player().install(std::move(open));
}

bool ScanVideoOpener::open(const FunnelScanResult::Video& video, QWidget* parent)
{
    const Open* open = player().get();
    if (!open)
        return false;
    (*open)(video, parent);
    return true;
}
