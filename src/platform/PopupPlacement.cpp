/*
 * Picks the side of the anchor by screen half, then clamps each axis on its own.
 */
#include "PopupPlacement.h"

#include <algorithm>

namespace {
int clampInto(int position, int length, int start, int available)
{
    // The lower bound is applied last and wins: length 120 in 0 to 99 gives -20, then 0.
    return std::max(start, std::min(position, start + available - length));
}
}

QPoint PopupPlacement::place(const QRect& anchor, const QSize& size, const QRect& screen)
{
    const bool below = anchor.center().y() < screen.center().y();
    const int y = below ? anchor.bottom() + 1 : anchor.top() - size.height();
    return {clampInto(anchor.left(), size.width(), screen.left(), screen.width()),
            clampInto(y, size.height(), screen.top(), screen.height())};
}
