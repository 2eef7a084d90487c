#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a popup that belongs to a tray icon goes: next to the icon, wholly on the screen.
namespace PopupPlacement {
// The top-left corner for a popup of `size` beside `anchor` (the icon's rectangle, or a point
// at the cursor) inside `screen` (the screen's available area): below the anchor when it sits
// in the screen's upper half, else above; its left edge at the anchor's, moved as far as it
// must to stay inside. A popup larger than the screen keeps its top-left corner on it.
QPoint place(const QRect& anchor, const QSize& size, const QRect& screen);
}
