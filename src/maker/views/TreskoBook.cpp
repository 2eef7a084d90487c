/*
 * Paints a small book cover that turns about its vertical axis on hover, with a shadow and a lime
 * glow. The cover and the two glow strengths are costly to draw, so each is rendered once into a
 * pixmap and reused; a frame of the animation only changes the angle and the opacities. setHover()
 * starts the animation, angle() translates its progress into degrees, and paintEvent() derives
 * everything else from that angle. All measures scale with the width given to the constructor.
 */
#include "TreskoBook.h"
#include "ui/Brand.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Degrees about the vertical axis; 0 would face the viewer.
constexpr qreal kRestAngle = -18, kHoverAngle = -4;
constexpr qreal kScale = 2; // caches are drawn at twice the size for sharp edges

// One box pass along `length` pixels `step` apart: each becomes the mean of those within
// `radius` (fewer at the ends). A running sum keeps it linear in the pixels.
void boxPass(QRgb* first, int length, int step, int radius, std::vector<QRgb>& line)
{
    // The pass writes back into the pixels it reads, so it sums from a copy. The caller's buffer
    // is reused to avoid an allocation per line.
    line.resize(size_t(length));
    for (int i = 0; i < length; ++i)
        line[size_t(i)] = first[i * step];
    int sum[4] = {0, 0, 0, 0};
    auto add = [&sum](QRgb pixel, int sign) {
        sum[0] += sign * qRed(pixel), sum[1] += sign * qGreen(pixel), sum[2] += sign * qBlue(pixel),
            sum[3] += sign * qAlpha(pixel);
    };
    // Fills the window of the first pixel: itself and up to `radius` neighbours after it.
    for (int k = 0; k <= std::min(length - 1, radius); ++k)
        add(line[size_t(k)], 1);
    for (int at = 0; at < length; ++at) {
        // The number of pixels really inside the window. For 10 20 30 40 50 and radius 1, the
        // first has 2 and becomes 15, the second has 3 and becomes 20. The sum gains the next
        // pixel and drops the last one only after the mean is written.
        const int count = std::min(length - 1, at + radius) - std::max(0, at - radius) + 1;
        first[at * step] = qRgba(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
        if (at + radius + 1 < length)
            add(line[size_t(at + radius + 1)], 1);
        if (at - radius >= 0)
            add(line[size_t(at - radius)], -1);
    }
}

// Blurs the alpha of `image` by three box passes of `radius` pixels each way.
QImage blurred(QImage image, int radius)
{
    // Premultiplied, so colour is averaged in proportion to its alpha and transparent pixels do
    // not tint the soft edge.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width(), height = image.height();
    // Rows are addressed in pixels, not bytes, and may be longer than the width. The same stride
    // is the step from one pixel to the one below it.
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line;
    // Three box passes come close to a Gaussian blur. Each one runs down the columns and then
    // along the rows.
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, stride, radius, line);
        for (int y = 0; y < height; ++y)
            boxPass(pixels + y * stride, width, 1, radius, line);
    }
    return image;
}
}

TreskoBook::TreskoBook(qreal width, QWidget* parent)
    : QWidget(parent)
    , w(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    progress.setDuration(350);
    progress.setEasingCurve(QEasingCurve::OutCubic);
    progress.setStartValue(0.0);
    progress.setEndValue(1.0);
    connect(&progress, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void TreskoBook::setHover(bool hover)
{
    if (hover == hovered)
        return;
    hovered = hover;
    // A turn that is interrupted continues from where it stands; otherwise it starts at the end
    // opposite to the target.
    const qreal from = progress.state() == QAbstractAnimation::Running ? progress.currentValue().toReal() : (hover ? 0.0 : 1.0);
    progress.stop();
    progress.setStartValue(from);
    progress.setEndValue(hover ? 1.0 : 0.0);
    progress.start();
}

// At rest the hover state decides, since the animation's value only counts while it runs. Halfway,
// at t = 0.5, the angle is -18 + 14 * 0.5 = -11.
qreal TreskoBook::angle() const
{
    const qreal t = progress.state() == QAbstractAnimation::Running ? progress.currentValue().toReal() : (hovered ? 1.0 : 0.0);
    return kRestAngle + (kHoverAngle - kRestAngle) * t;
}

QSize TreskoBook::sizeHint() const
{
    // Room for the glow below and the shadow to the right.
    return QSize(int(std::ceil(w * 1.2 + 8)), int(std::ceil(w * 1.38 + w * 0.3 + 8)));
}

const QPixmap& TreskoBook::cover()
{
    if (!coverCache.isNull())
        return coverCache;
    const QSizeF box(w, w * 1.38);
    QPixmap pixmap((box * kScale).toSize());
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), box), 3, 3);
    QLinearGradient fill(0, 0, box.width(), box.height());
    fill.setColorAt(0, QColor(28, 30, 34));
    fill.setColorAt(1, QColor(11, 12, 14));
    p.fillPath(shape, fill);
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, 2.5, box.height()), QColor(255, 255, 255, 15));
    // The text area is 0.13 of the width from the left and 0.08 from the right: at width 40 it
    // runs from 5.2 to 36.8.
    const QRectF column(w * 0.13, w * 0.1, w - w * 0.21, box.height() - w * 0.2);
    QFont small = Brand::mono(w * 0.095, QFont::DemiBold);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(small);
    p.setPen(Brand::subtle);
    p.drawText(column, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("STARTER"));
    QFont title = Brand::font(w * 0.15, QFont::Black);
    const QString taktwerk = QStringLiteral("Taktwerk "), version = QStringLiteral("3.0");
    const qreal natural = QFontMetricsF(title).horizontalAdvance(taktwerk + version);
    // Brand fonts are sized in whole pixels: round down, so the title fits the cover.
    if (natural > column.width()) {
        const qreal size = title.pixelSize();
        // Shrinks in proportion, but not below 60 %: a 20 px title measuring 100 becomes 14 px in
        // a column of 70, and 12 px rather than 10 in one of 50.
        title.setPixelSize(qMax(1, int(std::floor(std::max(size * 0.6, size * column.width() / natural)))));
    }
    const QFontMetricsF titleMetrics(title);
    const QFont sub = Brand::font(w * 0.11, QFont::DemiBold);
    const QFontMetricsF subMetrics(sub);
    // Placed from the bottom up: the 1.5 high lime line, a gap of 2, then two lines for the
    // subtitle. The title's baseline follows from that, with its descenders ending where the
    // subtitle begins.
    const qreal subTop = column.bottom() - 1.5 - 2 - subMetrics.height() * 2;
    const qreal titleBase = subTop - titleMetrics.descent();
    p.setFont(title);
    p.setPen(Brand::text);
    p.drawText(QPointF(column.left(), titleBase), taktwerk);
    p.setPen(Brand::lime);
    p.drawText(QPointF(column.left() + titleMetrics.horizontalAdvance(taktwerk), titleBase), version);
    p.setFont(sub);
    p.setPen(Brand::muted);
    p.drawText(QRectF(column.left(), subTop, column.width(), subMetrics.height() * 2), Qt::TextWordWrap,
               QStringLiteral("Business Tresko"));
    p.setPen(Qt::NoPen);
    p.setBrush(Brand::lime);
    p.drawRoundedRect(QRectF(column.left(), column.bottom() - 1.5, w * 0.32, 1.5), 0.75, 0.75);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    p.drawPath(shape);
    p.end();
    coverCache = pixmap;
    return coverCache;
}

const QPixmap& TreskoBook::glow(bool hover)
{
    QPixmap& cached = glowCache[hover ? 1 : 0];
    if (!cached.isNull())
        return cached;
    const qreal blur = w * 0.18;
    const QSizeF ellipse(w * 1.1, w * 0.28);
    // Leaves twice the blur free on every side. At width 40 that is 14.4, while three passes of 7
    // pixels at double size reach only 10.5, so the glow fades out before the pixmap ends.
    const QSizeF size(ellipse.width() + 4 * blur, ellipse.height() + 4 * blur);
    QImage image((size * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor lime = Brand::lime;
    lime.setAlphaF(hover ? 0.55 : 0.40);
    p.setPen(Qt::NoPen);
    p.setBrush(lime);
    p.drawEllipse(QRectF(QPointF(2 * blur, 2 * blur), ellipse));
    p.end();
    QImage soft = blurred(image, std::max(1, int(blur * kScale / 2)));
    soft.setDevicePixelRatio(kScale);
    cached = QPixmap::fromImage(soft);
    return cached;
}

void TreskoBook::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF box(w, w * 1.38);
    const QPointF origin((width() - box.width()) / 2 - 2, 2);
    // The glow crossfades between its two cached strengths as the hover animates.
    const qreal t = (angle() - kRestAngle) / (kHoverAngle - kRestAngle);
    const qreal blur = w * 0.18;
    // Centres the ellipse under the cover, its lower edge 0.12 of the width below the cover's
    // bottom; the 2 * blur terms step over the pixmap's free margin.
    const QPointF glowAt(origin.x() + box.width() / 2 - w * 0.55 - 2 * blur, origin.y() + box.height() - w * 0.28 + w * 0.12 - 2 * blur);
    p.setOpacity(1 - t);
    p.drawPixmap(glowAt, glow(false));
    p.setOpacity(t);
    p.drawPixmap(glowAt, glow(true));
    p.setOpacity(1);
    QTransform turn;
    // The calls apply to a point in reverse order: the cover's centre moves to the origin, is
    // turned there and then goes to its place. Without the last shift it would swing about its
    // left edge.
    turn.translate(origin.x() + box.width() / 2, origin.y() + box.height() / 2);
    turn.rotate(angle(), Qt::YAxis);
    turn.translate(-box.width() / 2, -box.height() / 2);
    // The shadow: the cover's shape in black, offset and softened by a few strokes.
    p.setTransform(QTransform::fromTranslate(4, 4) * turn);
    p.setPen(Qt::NoPen);
    // Four nested shapes, the largest first. The outer rim gets one layer of about 16 % black, the
    // middle all four, together about half.
    for (int i = 3; i >= 0; --i) {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(-i, -i, box.width() + 2 * i, box.height() + 2 * i), 3 + i, 3 + i);
    }
    p.setTransform(turn);
    p.drawPixmap(QPointF(0, 0), cover());
}
