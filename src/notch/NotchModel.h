#pragma once
#include "ScreenInfo.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

// The state the notch controller and the notch views share: which face the panel shows
// (collapsed pill, pill with the peek line, expanded, pinned), how tall the expanded panel
// is, and the measured notch. Setting a published field to a new value sends its signal at
// once; the measured fields publish nothing (views read them at their next redraw). Owned by
// the controller; main thread only. Geometry is in notch space (see ScreenInfo).
class NotchModel : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kExpandedWidth = 580;
    static constexpr qreal kEarWidth = 75;
    static constexpr qreal kPeekExtraWidth = 80;
    static constexpr qreal kPeekLineHeight = 24;
    static constexpr qreal kFallbackNotchWidth = 180;
    static constexpr qreal kMinimumBarHeight = 24;
    static constexpr qreal kMinimumExpandedHeight = 150;
    static constexpr qreal kMaximumExpandedHeight = 616;

    explicit NotchModel(QObject* parent = nullptr);

    bool expanded() const { return isExpanded; }
    void setExpanded(bool on);
    // Stays open when the pointer leaves ("Offen halten").
    bool pinned() const { return isPinned; }
    void setPinned(bool on);
    // The pill shows one line about the first waiting permission request.
    bool peek() const { return isPeeking; }
    void setPeek(bool on);
    qreal expandedHeight() const { return height; }
    void setExpandedHeight(qreal value);

    qreal notchWidth = 200;
    qreal notchHeight = 32;
    bool hasNotch = false;

    // The pill: 75 beside the notch on each side, 40 more each side and a 24-high line below
    // it while peeking.
    QSizeF collapsedSize() const;
    QSizeF expandedSize() const { return {kExpandedWidth, height}; }
    QSizeF size(bool expanded) const { return expanded ? expandedSize() : collapsedSize(); }
    // Measures the notch of `screen`: a real one between its side areas, else an imaginary
    // 180-wide one as tall as the bar at the screen's top (at least 24).
    void measure(const ScreenInfo& screen);
    // The panel hanging from the top centre of a screen with that frame.
    QRectF panelFrame(bool expanded, const QRectF& screenFrame) const;

signals:
    void expandedChanged(bool expanded);
    void pinnedChanged(bool pinned);
    void peekChanged(bool peek);
    void expandedHeightChanged(qreal height);

private:
    bool isExpanded = false;
    bool isPinned = false;
    bool isPeeking = false;
    qreal height = 496;
};
