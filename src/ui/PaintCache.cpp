#include "PaintCache.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {
// Looks come and go with states and sizes; the store starts over once it is large.
constexpr qsizetype kMaxKept = 512;

struct Stored {
    PaintCache::Key name;
    QSize size;
    int ratio = 1;
    int hints = 0;
    QRgb ground = 0;
    bool operator==(const Stored&) const = default;
};

size_t qHash(const Stored& key, size_t seed = 0)
{
    return qHashMulti(seed, qHashRange(key.name.begin(), key.name.end()), key.size.width(), key.size.height(), key.ratio, key.hints, key.ground);
}

bool whole(qreal value)
{
    return value == std::floor(value);
}

// The device pixel ratio when `box` lands on whole device pixels without any other change,
// else 0. Pictures at a ratio other than 1 or 2 would be resampled when drawn. A widget
// rendered into a larger picture than its screen's is left alone: styles pick icon sizes by
// the widget's own ratio there.
int plainRatio(const QPainter& painter, const QRect& box)
{
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22())
        return 0;
    const qreal ratio = device.m11();
    if ((ratio != 1 && ratio != 2) || ratio != painter.device()->devicePixelRatio())
        return 0;
    const QPointF corner = device.map(QPointF(box.topLeft()));
    if (!whole(corner.x()) || !whole(corner.y()))
        return 0;
    return int(ratio);
}

QImage drawn(const QRect& box, const Stored& key, const std::function<void(QPainter&)>& paint)
{
    QImage image(box.size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.ratio);
    image.fill(QColor::fromRgba(key.ground));
    QPainter painter(&image);
    // A widget rendered through another painter inherits its hints.
    painter.setRenderHints(QPainter::RenderHints(key.hints));
    painter.translate(-box.topLeft());
    paint(painter);
    return image;
}
}

void PaintCache::draw(QPainter& painter, const QRect& box, const Key& key, const std::function<void(QPainter&)>& paint,
                      bool hairlines, const QColor& ground)
{
    const int ratio = plainRatio(painter, box);
    const bool onGround = ground.alpha() == 255;
    if (ratio == 0 || (hairlines && ratio == 1 && !onGround) || box.isEmpty()) {
        painter.save();
        paint(painter);
        painter.restore();
        return;
    }
    static QHash<Stored, QImage> images;
    Stored wanted{key, box.size(), ratio, int(painter.renderHints()), onGround ? ground.rgba() : 0};
    auto found = images.constFind(wanted);
    if (found == images.constEnd()) {
        if (images.size() >= kMaxKept)
            images.clear();
        QImage image = drawn(box, wanted, paint);
        found = images.insert(std::move(wanted), std::move(image));
    }
    painter.drawImage(QRectF(box), *found, QRectF(found->rect()));
}
