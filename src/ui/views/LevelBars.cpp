/*
 * Computes, measures and paints a row of level bars. The static functions let another control draw
 * the meter with its own painter; the widget itself only stores level and state and calls the same
 * paint.
 */
#include "LevelBars.h"
#include "ui/Brand.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace {
constexpr std::array kWeights{0.55, 0.85, 1.0, 0.8, 0.5};
}

LevelBars::LevelBars(qreal height, QWidget* parent) : QWidget(parent), height(height)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<qreal> LevelBars::heights(double level, bool active, qreal height)
{
    QList<qreal> bars;
    for (const double weight : kWeights) {
        // In a meter 12 high, level 0.5 at weight 1.0 gives 0.75, so 9. Level 1 there gives 1.35
        // and is capped at 12. Level 0 at weight 0.55 gives 1.8, which kLowest raises to 3.
        const double share = level * weight * 1.2 + 0.15;
        const qreal bar = active ? (share < 1 ? height * share : height) : height * 0.25;
        bars.append(std::max(kLowest, bar));
    }
    return bars;
}

qreal LevelBars::width()
{
    // Five bars and four gaps: 12.5 + 8 = 20.5.
    return kWeights.size() * kBarWidth + (kWeights.size() - 1) * kGap;
}

void LevelBars::paint(QPainter& painter, const QRectF& box, double level, bool active, const QColor& color)
{
    // The painter may belong to another control, so its pen, brush and hints are put back
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    qreal x = box.left();
    for (const qreal bar : heights(level, active, box.height())) {
        painter.drawRoundedRect(QRectF(x, box.center().y() - bar / 2, kBarWidth, bar), kBarWidth / 2, kBarWidth / 2);
        x += kBarWidth + kGap;
    }
    painter.restore();
}

void LevelBars::setLevel(double value, bool isActive)
{
    if (qFuzzyCompare(level, value) && active == isActive)
        return;
    level = value;
    active = isActive;
    update();
}

QSize LevelBars::sizeHint() const
{
    return QSize(int(std::ceil(width())), int(std::ceil(height)));
}

void LevelBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The member height hides QWidget's function, hence the qualified call; width() is the meter's
    // static one.
    const QRectF box(0, (this->QWidget::height() - height) / 2, width(), height);
    paint(painter, box, level, active, active ? Brand::lime : Brand::subtle);
}
