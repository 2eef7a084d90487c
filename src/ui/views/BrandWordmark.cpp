/*
 * Paints a short text mark and tells layouts how much room it takes. The constructor fixes the
 * size policy in both directions, so a layout gives the widget the size from sizeHint. Measuring
 * and painting build their fonts through the same two helpers and place the lines with the same
 * ascent, height and spacing rules, so a change in one has to be made in the other or text gets
 * cut.
 */
#include "BrandWordmark.h"
#include "ui/Brand.h"

#include <QPainter>
#include <cmath>

namespace {
const QString kLead = QStringLiteral("NU");
// The trailing blank is the gap before the digit, since the runs are painted directly one after
// another.
const QString kRest = QStringLiteral("BRIK ");
const QString kDigit = QStringLiteral("2");
const QString kBy = QStringLiteral("by KALMORA");
}

BrandWordmark::BrandWordmark(qreal size, bool showBy, QWidget* parent)
    : QWidget(parent)
    , markSize(size)
    , showBy(showBy)
{
    setAccessibleName(QStringLiteral("NUBRIK 2 by KALMORA"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont BrandWordmark::markFont() const
{
    QFont font = Brand::font(markSize, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

QFont BrandWordmark::byFont() const
{
    QFont font = Brand::mono(9, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

QSize BrandWordmark::sizeHint() const
{
    const QFontMetricsF mark(markFont());
    qreal width = mark.horizontalAdvance(kLead + kRest + kDigit);
    qreal height = mark.height();
    if (showBy) {
        const QFontMetricsF by(byFont());
        width = qMax(width, by.horizontalAdvance(kBy));
        height += kLineSpacing + by.height();
    }
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void BrandWordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont mark = markFont();
    const QFontMetricsF metrics(mark);
    painter.setFont(mark);
    qreal x = 0;
    // drawText takes the baseline, not the top edge, so starting one ascent down puts the top of
    // the line at y 0.
    const qreal baseline = metrics.ascent();
    for (const auto& [run, color] : {std::pair{kLead, Brand::lime}, std::pair{kRest, Brand::text},
                                     std::pair{kDigit, Brand::lime}}) {
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), run);
        // Each run starts where the previous one ended, which lets one line carry several colours.
        x += metrics.horizontalAdvance(run);
    }
    if (!showBy)
        return;
    const QFont by = byFont();
    painter.setFont(by);
    painter.setPen(Brand::subtle);
    painter.drawText(QPointF(0, metrics.height() + kLineSpacing + QFontMetricsF(by).ascent()), kBy);
}
