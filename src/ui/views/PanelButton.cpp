/*
 * Wraps a box layout in a button and takes its sizes from that layout, so content and padding
 * decide how large it is. Widgets added to it are made deaf to the mouse as they arrive, which
 * leaves hover and press to the button, and painting puts a pressed tint over whichever look was
 * chosen.
 */
#include "PanelButton.h"
#include "ui/Brand.h"
#include "ui/views/BrandCard.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>

PanelButton::PanelButton(Look look, Qt::Orientation orientation, QWidget* parent)
    : QAbstractButton(parent)
    , look(look)
    , box(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, and Tab passes the button by.
    setFocusPolicy(Qt::NoFocus);
}

void PanelButton::setHighlight(bool highlight)
{
    this->highlight = highlight;
    update();
}

QSize PanelButton::sizeHint() const
{
    return box->sizeHint();
}

QSize PanelButton::minimumSizeHint() const
{
    return box->minimumSize();
}

// Labels and symbols inside show; the press belongs to the button.
void PanelButton::childEvent(QChildEvent* event)
{
    // Only direct children arrive here, but the attribute also covers the widgets inside them. The
    // cast passes over the layout, which is a child without being a widget.
    if (event->added())
        if (auto* child = qobject_cast<QWidget*>(event->child()))
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (look == Look::card) {
        BrandCard::paint(painter, QRectF(rect()), highlight);
    } else if (look == Look::chip) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kChipRadius, kChipRadius);
        painter.fillPath(shape, Brand::card);
    }
    if (isDown()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kChipRadius, kChipRadius);
        painter.fillPath(shape, QColor(255, 255, 255, 18));
    }
}
