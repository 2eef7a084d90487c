#include "NotchPanel.h"
#include "app/Brand.h"
#include "notch/NotchModel.h"
#include "notch/views/CollapsedNotch.h"
#include "notch/views/ExpandedNotch.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
// Square top corners, rounded bottom ones.
QPainterPath hangingShape(const QRectF& box, qreal radius)
{
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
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
    connect(&model, &NotchModel::expandedHeightChanged, this, &NotchPanel::placeFace);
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
    hide();
}

QRect NotchPanel::faceRect() const
{
    const QSize face = model.size(model.expanded()).toSize();
    return {(width() - face.width()) / 2, 0, face.width(), face.height()};
}

void NotchPanel::placeFace()
{
    const bool open = model.expanded();
    const QRect box = faceRect();
    collapsed->refresh();
    expanded->refresh();
    collapsed->setGeometry(box);
    expanded->setGeometry(box);
    collapsed->setVisible(!open);
    expanded->setVisible(open);
    update();
}

void NotchPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const qreal radius = model.expanded() ? kExpandedRadius : kCollapsedRadius;
    painter.fillPath(hangingShape(QRectF(faceRect()), radius), Qt::black);
}

void NotchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFace();
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this && (widget->focusPolicy() & Qt::ClickFocus) && !isActiveWindow())
        activateWindow();
    return false;
}
