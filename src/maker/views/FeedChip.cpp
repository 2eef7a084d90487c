/*
 * Draws a checkable capsule from a copy of the channel's data. setChip() replaces that copy and
 * asks for a new layout and a repaint; sizeHint() and paintEvent() then add up the same paddings
 * and text widths, so a change to one has to be made in the other.
 */
#include "FeedChip.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/PillPainter.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 11, kPadY = 6, kSpacing = 5, kSymbol = 13;

QFont labelFont() { return Brand::font(12, QFont::DemiBold); }
QFont badgeFont() { return Brand::mono(10, QFont::Bold); }

// 5 of padding on each side of the number. A count of 0 or less gives width 0, which sizeHint()
// takes as no badge and no gap before it.
qreal badgeWidth(int count)
{
    return count > 0 ? QFontMetricsF(badgeFont()).horizontalAdvance(QString::number(count)) + 10 : 0;
}
}

FeedChip::FeedChip(const FeedPageModel::Chip& chip, QWidget* parent)
    : QAbstractButton(parent)
    , shown(chip)
{
    // A click toggles the chip by itself, even the selected one; FeedView sets the checked states
    // again after each click.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(chip.titel);
}

void FeedChip::setChip(const FeedPageModel::Chip& chip)
{
    shown = chip;
    // A new count can add, widen or remove the badge, so the surrounding layout has to ask for the
    // size again.
    updateGeometry();
    update();
}

QSize FeedChip::sizeHint() const
{
    const qreal badge = badgeWidth(shown.count);
    const qreal width = kPadX * 2 + kSymbol + kSpacing + QFontMetricsF(labelFont()).horizontalAdvance(shown.titel)
        + (badge > 0 ? kSpacing + badge : 0);
    return QSize(int(std::ceil(width)), int(std::ceil(QFontMetricsF(labelFont()).height() + 2 * kPadY)));
}

void FeedChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    PillPainter::ground(p, rect(), selected ? Qt::NoPen : QPen(Brand::border, 1), selected ? Brand::lime : Brand::card);
    const QColor ink = selected ? Brand::onLime : Brand::muted;
    qreal x = kPadX;
    const QImage symbol = Symbols::image(shown.symbol, kSymbol, ink, devicePixelRatioF());
    p.drawImage(QRectF(x, (height() - kSymbol) / 2, kSymbol, kSymbol), symbol);
    x += kSymbol + kSpacing;
    p.setFont(labelFont());
    p.setPen(ink);
    const qreal textWidth = QFontMetricsF(labelFont()).horizontalAdvance(shown.titel);
    // The extra pixel leaves room for rounding, so the last letter is not clipped.
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown.titel);
    x += textWidth + kSpacing;
    if (shown.count > 0) {
        const QRectF badge(x, (height() - 15) / 2, badgeWidth(shown.count), 15);
        // On the selected chip the badge would vanish in the lime: it turns dark there.
        PillPainter::label(p, badge, selected ? Brand::onLime : Brand::lime, badgeFont(),
                           selected ? Brand::lime : Brand::onLime, QString::number(shown.count));
    }
}
