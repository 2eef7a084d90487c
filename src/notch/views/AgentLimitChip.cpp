/*
 * Paints one row by hand: short name, bar, percentage. setLimits stores the limits, and sizeHint
 * and paintEvent then measure with the same fonts and spacings. A change to the drawing must be
 * made in sizeHint too, or the percentage gets cut.
 */
#include "AgentLimitChip.h"
#include "ui/Brand.h"
#include "notch/LimitChip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kSpacing = 4;
constexpr qreal kBarWidth = 30;
constexpr qreal kBarHeight = 4;

QFont shortFont()
{
    return Brand::mono(9, QFont::DemiBold);
}

QFont valueFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void capsule(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, color);
}
}

AgentLimitChip::AgentLimitChip(const QString& shortName, const QString& name, const RateLimits& limits, QWidget* parent)
    : QWidget(parent), shortName(shortName), name(name)
{
    setObjectName(QStringLiteral("limitChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The name means the parameter here; the member stays at its default until this call fills it.
    setLimits(limits);
}

void AgentLimitChip::setLimits(const RateLimits& value)
{
    limits = value;
    setToolTip(LimitChip::helpText(name, limits, QDateTime::currentDateTime()));
    // A new percentage can be wider, say "9%" to "41%", and the fixed size policy follows the size
    // hint; update alone would repaint at the old width.
    updateGeometry();
    update();
}

QString AgentLimitChip::text() const
{
    return LimitChip::text(limits);
}

QSize AgentLimitChip::sizeHint() const
{
    const qreal width = QFontMetricsF(shortFont()).horizontalAdvance(shortName) + kSpacing + kBarWidth + kSpacing
                        + QFontMetricsF(valueFont()).horizontalAdvance(text());
    const qreal height = std::max(QFontMetricsF(shortFont()).height(), QFontMetricsF(valueFont()).height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void AgentLimitChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    painter.setPen(Brand::secondary);
    painter.setFont(shortFont());
    const qreal shortWidth = QFontMetricsF(shortFont()).horizontalAdvance(shortName);
    painter.drawText(QRectF(0, 0, shortWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shortName);
    const QRectF track(shortWidth + kSpacing, middle - kBarHeight / 2, kBarWidth, kBarHeight);
    capsule(painter, track, QColor(255, 255, 255, 31));
    const qreal filled = kBarWidth * LimitChip::fill(limits);
    // A small use still shows as a round dot: a fill of 0.05 gives 30 * 0.05 = 1.5, less than the
    // height of 4, so 4 is drawn. At zero only the track remains.
    if (filled > 0)
        capsule(painter, QRectF(track.topLeft(), QSizeF(std::max(filled, kBarHeight), kBarHeight)), LimitChip::color(limits));
    painter.setPen(Brand::text);
    painter.setFont(valueFont());
    const qreal left = track.right() + kSpacing;
    painter.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
