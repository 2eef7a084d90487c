/*
 * Hosts both faces of the notch in one window and paints the black shape behind them. Model
 * changes and resizes meet in placeFace, which refreshes and lays out both faces and gives the
 * morph its new target. The morph's moved signal then drives showLayers, which fades, cuts and
 * repaints from the morph's current state. Apart from that, an application-wide event filter
 * watches presses and focus losses to borrow the keyboard for a text field and return it.
 */
#include "NotchPanel.h"
#include "ui/Brand.h"
#include "ui/views/PulseClock.h"
#include "notch/NotchModel.h"
#include "notch/views/CollapsedNotch.h"
#include "notch/views/ExpandedNotch.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
// Fully opaque drops the effect: it paints through an extra pixmap.
void fade(QWidget* layer, qreal opacity)
{
    if (opacity >= 1) {
        layer->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(layer->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(layer);
        layer->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// Square top corners, rounded bottom ones.
QPainterPath hangingShape(const QRectF& box, qreal radius)
{
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
    // The corner itself is the control point: with radius 22 the curve leaves the side 22 above
    // the bottom and meets the bottom edge 22 in from the side.
    path.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    path.lineTo(box.left() + radius, box.bottom());
    path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - radius));
    path.closeSubpath();
    return path;
}
}

NotchPanel::NotchPanel(Store& store, NotchModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , model(model)
{
    setObjectName(QStringLiteral("notchPanel"));
    setWindowTitle(QStringLiteral("NUBRIK Notch"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(Brand::font(12));
    collapsed = new CollapsedNotch(store, model, this);
    expanded = new ExpandedNotch(store, model, this);
    for (auto changed : {&NotchModel::expandedChanged, &NotchModel::peekChanged})
        connect(&model, changed, this, &NotchPanel::placeFace);
    connect(&model, &NotchModel::expandedChanged, this, [this](bool open) {
        if (!open)
            keyboard.giveBack();
    });
    connect(&model, &NotchModel::expandedHeightChanged, this, &NotchPanel::placeFace);
    connect(&faceMorph, &NotchMorph::moved, this, &NotchPanel::showLayers);
    // Presses and focus losses go to the child widgets, so the filter sits on the application;
    // eventFilter sorts out what belongs to this window.
    qApp->installEventFilter(this);
    placeFace();
}

void NotchPanel::setFrame(const QRect& frame)
{
    setGeometry(frame);
}

void NotchPanel::orderFront()
{
    show();
    raise();
}

void NotchPanel::orderOut()
{
    // Hiding does not change the model, so the expandedChanged handler would not end the loan
    // here.
    keyboard.giveBack();
    hide();
}

QRect NotchPanel::faceRect() const
{
    const QSize face = model.size(model.expanded()).toSize();
    // Centred across, flush with the top: a 500 wide face in a 700 wide panel starts at x = 100.
    return {(width() - face.width()) / 2, 0, face.width(), face.height()};
}

void NotchPanel::placeFace()
{
    const bool open = model.expanded();
    collapsed->refresh();
    expanded->refresh();
    const auto centred = [this](const QSizeF& size) {
        const QSize face = size.toSize();
        return QRect((width() - face.width()) / 2, 0, face.width(), face.height());
    };
    // Both faces get their final geometry at once. During a move only their masks and opacity
    // change, so their contents are not laid out again at each step.
    collapsed->setGeometry(centred(model.size(false)));
    expanded->setGeometry(centred(model.size(true)));
    // Only a new face moves; a new height of the open panel is taken as it comes.
    const bool newFace = open != shownOpen || model.peek() != shownPeek;
    // Must come after newFace is worked out, which compares against the face shown before.
    shownOpen = open;
    shownPeek = model.peek();
    faceMorph.moveTo({model.size(open), open ? kExpandedRadius : kCollapsedRadius},
                     newFace && isVisible() && PulseClock::animated());
    showLayers();
}

QRectF NotchPanel::shownRect() const
{
    const QSizeF size = faceMorph.shown().size;
    return {(width() - size.width()) / 2, 0, size.width(), size.height()};
}

void NotchPanel::showLayers()
{
    const bool open = model.expanded();
    QWidget* coming = open ? static_cast<QWidget*>(expanded) : collapsed;
    QWidget* going = open ? static_cast<QWidget*>(collapsed) : expanded;
    const bool moving = faceMorph.moving();
    fade(coming, faceMorph.progress());
    // At progress 0.25 the coming face has opacity 0.25 and the going one 0.75. At rest the going
    // face is hidden, and passing 1 drops its effect.
    fade(going, moving ? 1 - faceMorph.progress() : 1);
    // The shape is in panel coordinates but a mask is in the layer's own, hence the shift: a shape
    // starting at x = 100 cuts a layer placed at x = 80 from its own x = 20.
    for (QWidget* layer : {coming, going}) {
        if (moving)
            layer->setMask(shownRect().toAlignedRect().translated(-layer->pos()));
        else
            layer->clearMask();
    }
    coming->setVisible(true);
    going->setVisible(moving);
    update();
}

void NotchPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    painter.fillPath(hangingShape(shownRect(), faceMorph.shown().radius), Qt::black);
}

void NotchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFace();
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of the whole application, so other objects and other windows are
    // passed over. It returns false throughout, as it only watches and must not swallow input.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        takeKeyboardFor(widget);
    else if (event->type() == QEvent::FocusOut && keyboard.isLent())
        QTimer::singleShot(0, this, &NotchPanel::giveBackUnlessTyping);
    return false;
}

void NotchPanel::takeKeyboardFor(QWidget* pressed)
{
    // Buttons answer without the keyboard: a press on one must not leave it with the panel.
    if (!qobject_cast<QLineEdit*>(pressed))
        return;
    // Remembered so that the later focus check asks about this very field. The pointer clears
    // itself if the field is destroyed, and the keyboard then goes back.
    typingIn = pressed;
    keyboard.lend(windowHandle());
}

void NotchPanel::giveBackUnlessTyping()
{
    // Runs one event loop turn after the focus loss, when the focus has settled. If the field has
    // it again, the loan goes on.
    if (typingIn && typingIn->hasFocus())
        return;
    typingIn.clear();
    keyboard.giveBack();
}
