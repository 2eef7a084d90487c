/*
 * Draws a screenshot file as a rounded thumbnail and opens it on a left click. The tile keeps no
 * picture but asks the shared ScreenshotCache at each paint; without a usable one it fills the
 * shape with the card colour, and the cache's decoded signal for its path brings a repaint.
 */
#include "ScreenshotTile.h"
#include "ui/Brand.h"
#include "notch/QualityBoxModel.h"
#include "funnel/ScreenshotCache.h"
#include "platform/DesktopOpener.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {
constexpr qreal kRadius = 6;
}

ScreenshotTile::ScreenshotTile(const QString& path, QWidget* parent) : QWidget(parent), file(path)
{
    setFixedSize(QualityBoxModel::frame(path));
    setToolTip(QualityBoxModel::screenshotTip);
    setCursor(Qt::PointingHandCursor);
    connect(&ScreenshotCache::shared(), &ScreenshotCache::decoded, this, [this](const QString& decoded) {
        if (decoded == file)
            update();
    });
}

std::optional<QImage> ScreenshotTile::image(qreal scale) const
{
    // Asks in device pixels: a tile of 100 x 60 at scale 2 wants 200 x 120.
    return ScreenshotCache::shared().image(file, (QSizeF(size()) * scale).toSize());
}

void ScreenshotTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the 1 px border lies wholly inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, kRadius, kRadius);
    const auto picture = image(devicePixelRatioF());
    painter.save();
    painter.setClipPath(rounded);
    if (picture && !picture->isNull())
        painter.drawImage(QRectF(rect()), *picture);
    else
        painter.fillRect(rect(), Brand::card);
    painter.restore();
    // Drawn after restore(), as the clip would cut off the pen's outer half.
    painter.setPen(QPen(Brand::border, 1));
    painter.drawPath(rounded);
}

void ScreenshotTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tile opens nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        DesktopOpener::open(QUrl::fromLocalFile(file));
}
