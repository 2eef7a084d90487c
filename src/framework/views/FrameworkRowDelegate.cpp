/*
 * Measures and paints list rows from one shared geometry. sizeHint() adds up the height a row
 * needs and paint() places title and detail at the same offsets, both by way of textBox(), the two
 * fonts and detailHeight(). Wrapped heights and shortened titles are kept for one text width at a
 * time, so a repaint need not shape the texts again. A new margin or font has to go through these
 * helpers, or the painted text no longer fits the height reserved for it.
 */
#include "FrameworkRowDelegate.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {
constexpr int kIcon = 18, kCardPad = 12, kCardGap = 8, kRowPadX = 12, kRowPadY = 5, kLineGap = 2;
}

FrameworkRowDelegate::FrameworkRowDelegate(Kind kind, QObject* parent)
    : QStyledItemDelegate(parent)
    , kind(kind)
{
}

QFont FrameworkRowDelegate::titleFont() const
{
    switch (kind) {
    case Kind::prompt:
        return Brand::font(12.5, QFont::DemiBold);
    case Kind::chapter:
        return Brand::font(12.5);
    case Kind::skill:
        break;
    }
    return Brand::mono(12.5, QFont::Bold);
}

QFont FrameworkRowDelegate::detailFont() const
{
    return Brand::font(kind == Kind::skill ? 11.5 : 10.5);
}

// The gap below a skill's card is part of its row, so it comes off the bottom together with the
// padding. A skill row 300 wide starts its text at 12 + 18 + 12 = 42 and leaves it 300 - 42 - 12 =
// 246.
QRect FrameworkRowDelegate::textBox(const QRect& row) const
{
    if (kind == Kind::skill)
        return row.adjusted(kCardPad + kIcon + 12, kCardPad, -kCardPad, -kCardPad - kCardGap);
    return row.adjusted(kRowPadX, kRowPadY, -kRowPadX, -kRowPadY);
}

// The hashes are keyed by text alone, so both lookups call this first; otherwise a height wrapped
// for the old width would be returned.
void FrameworkRowDelegate::keepWidth(int width) const
{
    if (width == keptWidth)
        return;
    keptWidth = width;
    heights.clear();
    titles.clear();
}

int FrameworkRowDelegate::detailHeight(const QString& detail, int width) const
{
    if (detail.isEmpty())
        return 0;
    keepWidth(width);
    if (const auto kept = heights.constFind(detail); kept != heights.constEnd())
        return *kept;
    const QFontMetrics metrics(detailFont());
    // The 10000 only gives the wrapped text room to grow downwards.
    const int height = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, detail).height();
    // Prompt rows show at most two lines of their purpose.
    return *heights.insert(detail, kind == Kind::prompt ? qMin(height, 2 * metrics.lineSpacing()) : height);
}

QString FrameworkRowDelegate::elidedTitle(const QString& title, int width) const
{
    keepWidth(width);
    if (const auto kept = titles.constFind(title); kept != titles.constEnd())
        return *kept;
    return *titles.insert(title, QFontMetrics(titleFont()).elidedText(title, Qt::ElideRight, width));
}

QSize FrameworkRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.widget ? qobject_cast<const QAbstractItemView*>(option.widget)->viewport()->width()
                                    : option.rect.width();
    // A trial row 100 high yields the vertical padding: 100 - box.height() is 12 + 12 + 8 = 32 for
    // skills and 5 + 5 = 10 for the other kinds. The floor of 200 keeps the box width positive
    // while the view is still very narrow.
    const QRect box = textBox(QRect(0, 0, qMax(width, 200), 100));
    const int detail = detailHeight(index.data(kDetailRole).toString(), box.width());
    const int text = QFontMetrics(titleFont()).height() + (detail ? kLineGap + detail : 0);
    return {width, text + (100 - box.height())};
}

void FrameworkRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (kind == Kind::skill) {
        BrandCard::paint(*painter, QRectF(row.adjusted(0, 0, 0, -kCardGap)).adjusted(0.5, 0.5, -0.5, -0.5), false);
        const QRectF icon(row.left() + kCardPad, row.top() + kCardPad, kIcon, kIcon);
        if (index.data(kLinkedRole).toBool()) {
            painter->drawImage(icon, Symbols::image(u"checkmark.circle.fill"_symbol, kIcon, Brand::lime,
                                                    painter->device()->devicePixelRatioF()));
        } else {
            painter->setPen(QPen(Brand::subtle, 1.5));
            painter->drawEllipse(icon.adjusted(2, 2, -2, -2));
        }
    } else if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Brand::card);
        painter->drawRoundedRect(QRectF(row).adjusted(4, 1, -4, -1), 6, 6);
    }
    const QRect box = textBox(row);
    painter->setFont(titleFont());
    painter->setPen(Brand::text);
    const QFontMetrics title(titleFont());
    // Drawing at a point takes the baseline, hence the ascent below the box's top.
    painter->drawText(box.left(), box.top() + title.ascent(), elidedTitle(index.data(Qt::DisplayRole).toString(), box.width()));
    const QString detail = index.data(kDetailRole).toString();
    if (!detail.isEmpty()) {
        painter->setFont(detailFont());
        painter->setPen(Brand::subtle);
        const QRect lines(box.left(), box.top() + title.height() + kLineGap, box.width(),
                          detailHeight(detail, box.width()));
        // A prompt's detail may wrap to more than the two lines measured; the clip cuts off the
        // rest until restore() lifts it.
        painter->setClipRect(lines);
        painter->drawText(lines, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, detail);
    }
    painter->restore();
}
