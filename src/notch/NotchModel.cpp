/*
 * Holds the notch's state and sizes. Setters store the new value before they emit and stay silent
 * when nothing changed, so slots read the current state and repeated calls cause no loops.
 * measure() emits nothing, so its caller has to lay out afterwards.
 */
#include "NotchModel.h"

#include <algorithm>

NotchModel::NotchModel(QObject* parent)
    : QObject(parent)
{
}

void NotchModel::setExpanded(bool on)
{
    if (isExpanded == on)
        return;
    isExpanded = on;
    Q_EMIT expandedChanged(on);
}

void NotchModel::setPinned(bool on)
{
    if (isPinned == on)
        return;
    isPinned = on;
    Q_EMIT pinnedChanged(on);
}

void NotchModel::setPeek(bool on)
{
    if (isPeeking == on)
        return;
    isPeeking = on;
    Q_EMIT peekChanged(on);
}

void NotchModel::setExpandedHeight(qreal value)
{
    if (height == value)
        return;
    height = value;
    Q_EMIT expandedHeightChanged(value);
}

QSizeF NotchModel::collapsedSize() const
{
    const qreal ears = 2 * kEarWidth;
    if (isPeeking)
        return {notchWidth + ears + kPeekExtraWidth, notchHeight + kPeekLineHeight};
    return {notchWidth + ears, notchHeight};
}

void NotchModel::measure(const ScreenInfo& screen)
{
    if (screen.safeAreaTop > 0 && screen.sideAreaLeft && screen.sideAreaRight) {
        hasNotch = true;
        // The notch is what the two side areas leave free: 1512 - 656 - 656 gives 200.
        notchWidth = screen.frame.width() - screen.sideAreaLeft->width() - screen.sideAreaRight->width();
        notchHeight = screen.safeAreaTop;
        return;
    }
    hasNotch = false;
    notchWidth = kFallbackNotchWidth;
    // Without a notch, the space between the tops of the full and the usable frame sets the
    // height, but never less than kMinimumBarHeight.
    notchHeight = std::max(kMinimumBarHeight, maxY(screen.frame) - maxY(screen.visibleFrame));
}

QRectF NotchModel::panelFrame(bool expanded, const QRectF& screenFrame) const
{
    const QSizeF panel = size(expanded);
    return {screenFrame.center().x() - panel.width() / 2, maxY(screenFrame) - panel.height(), panel.width(),
            panel.height()};
}
