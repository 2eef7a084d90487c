#pragma once
#include "notch/NotchSurface.h"

#include <QWidget>

class CollapsedNotch;
class ExpandedNotch;
class NotchModel;
class Store;

// The notch's window and root view: a frameless, always-on-top, translucent tool window that
// the window manager leaves alone (placed exactly, not in the task bar or window switcher),
// shown without taking the keyboard. It paints the black shape (square top, rounded bottom)
// at the top centre and shows the pill or the open panel in it. A press into a text field
// (the deny reason) gives it the keyboard, so typing and Esc work.
class NotchPanel : public QWidget, public NotchSurface {
    Q_OBJECT
public:
    static constexpr qreal kExpandedRadius = 22;
    static constexpr qreal kCollapsedRadius = 12;

    NotchPanel(Store& store, NotchModel& model, QWidget* parent = nullptr);

    QRect frame() const override { return geometry(); }
    void setFrame(const QRect& frame) override;
    void orderFront() override;
    void orderOut() override;

    // The box the current face takes, at the top centre of the panel.
    QRect faceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFace();

    NotchModel& model;
    CollapsedNotch* collapsed = nullptr;
    ExpandedNotch* expanded = nullptr;
};
