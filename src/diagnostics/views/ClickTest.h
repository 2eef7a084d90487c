#pragma once
#include <QStringList>
#include <optional>

// The sidebar click test: the real main window, 1000 × 640 above other windows, clicked down
// its sidebar with synthetic mouse events. The row scan writes "screen.png", "frame.txt" and
// "klicks.txt" into the folder behind "--clicktest"; with "--side" the section sweep counts
// how often each section header toggled and writes nothing. Main thread only.
namespace ClickTest {
inline const QString kUsage = QStringLiteral("Aufruf: nubrik --clicktest <Ordner> [--side]");

// The exit status of the mode the arguments ask for; nothing without "--clicktest". A
// "--clicktest" without its folder prints the usage line and gives 2.
std::optional<int> runIfRequested(const QStringList& arguments);
}
