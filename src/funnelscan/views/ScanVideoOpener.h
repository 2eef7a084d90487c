#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <functional>

class QWidget;

// Opens a scan video in its player sheet. The player (Qt Multimedia) comes with the media
// module, loaded on first use; programs that link the player in install it themselves.
namespace ScanVideoOpener {
using Open = std::function<void(const FunnelScanResult::Video& video, QWidget* parent)>;
void install(Open open);

// False when the player could not be loaded.
bool open(const FunnelScanResult::Video& video, QWidget* parent);
}
