/*
 * Paints a rounded rectangle behind the content widget, turning the stored colour text into a
 * colour at each paint.
 */
#include "GroundTile.h"
#include "funnel/wizard/FunnelStepBrandModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

GroundTile::GroundTile(QWidget* content, const QString& ground, qreal radius, int margin, QWidget* parent)
    : QWidget(parent), inner(content), colour(ground), radius(radius)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    // Only the vertical alignment is set, so the content is centred in height but still takes the
    // full width inside the margins.
    layout->addWidget(content, 0, Qt::AlignVCenter);
}

void GroundTile::setGround(const QString& ground)
{
    // An unchanged ground needs no repaint.
    if (ground == colour)
        return;
    colour = ground;
    update();
}

void GroundTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, FunnelStepBrandModel::swatch(colour));
}
