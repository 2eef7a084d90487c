#pragma once
#include "notch/NotchMorph.h"
#include "notch/NotchSurface.h"
#include "platform/KeyboardLoan.h"

#include <QPointer>
#include <QWidget>

class CollapsedNotch;
class ExpandedNotch;
class NotchModel;
class Store;

// The notch's window and root view: a frameless, always-on-top, translucent tool window that
// the window manager leaves alone (placed exactly, not in the task bar or window switcher),
// shown without taking the keyboard. It paints the black shape (square top, rounded bottom)
// at the top centre and shows the pill or the open panel in it; opening, folding and peeking
// move the shape over 0.18 s. Only a press into a text field
// (the deny reason) borrows the keyboard, so typing and Esc work; it goes back to the window
// that had it once the field is left (the answer sent, a button pressed) or the panel folds.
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
    // The face as drawn now: on its way to faceRect() for 0.18 s after the panel opens, folds or
    // peeks, unless motion is off.
    const NotchMorph& morph() const { return faceMorph; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFace();
    // The coming face fades in and the going one out, both cut to the moving shape.
    void showLayers();
    QRectF shownRect() const;
    void takeKeyboardFor(QWidget* pressed);
    // Once the field that borrowed the keyboard has lost it, the keyboard goes back.
    void giveBackUnlessTyping();

    NotchModel& model;
    NotchMorph faceMorph;
    bool shownOpen = false;
    bool shownPeek = false;
    KeyboardLoan keyboard;
    QPointer<QWidget> typingIn;
    CollapsedNotch* collapsed = nullptr;
    ExpandedNotch* expanded = nullptr;
};
