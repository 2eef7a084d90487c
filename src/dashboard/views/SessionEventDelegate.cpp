/*
 * Draws one event row as time, icon, title and up to three detail lines, and tells the view how
 * high that row is. Texts come from the roles of `SessionEventList`, icon and color from
 * `SessionDetailModel::eventLook`. `paint` and `sizeHint` share the fonts, the paddings and the
 * line cap; a change to one must be made in the other, or rows get cut off or leave gaps.
 */
#include "SessionEventDelegate.h"

#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "dashboard/SessionDetailModel.h"
#include "dashboard/SessionEventList.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kPadX = 18;
constexpr int kPadY = 6;
constexpr int kTimeWidth = 70;
constexpr int kIconWidth = 16;
constexpr int kGap = 10;
constexpr int kDetailLines = 3;

QFont titleFont()
{
    return Brand::font(13, QFont::Medium);
}

QFont detailFont()
{
    return Brand::mono(11);
}

// Height of the detail block including the gap of 2 above it, or 0 without a detail. Lines are
// counted by line breaks: "a", "b" and "c" on their own lines make three, and five lines are
// capped at three. With a line spacing of 14, two lines need 2 + 28 = 30.
int detailHeight(const QString& detail)
{
    if (detail.isEmpty())
        return 0;
    const int lines = std::min<int>(kDetailLines, int(detail.count(QLatin1Char('\n'))) + 1);
    return 2 + lines * QFontMetrics(detailFont()).lineSpacing();
}
}

void SessionEventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The painter is shared with the other rows, so its font and pen are put back at the end.
    painter->save();
    const QRect box = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    painter->setFont(Brand::mono(11));
    painter->setPen(Brand::secondary);
    painter->drawText(QRect(box.left(), box.top() + 2, kTimeWidth, 16), Qt::AlignLeft | Qt::AlignTop,
                      index.data(SessionEventList::TimeRole).toString());
    const auto look = SessionDetailModel::eventLook(index.data(SessionEventList::KindRole).toString());
    // Rendered for the device's pixel ratio and drawn into 14 logical pixels, which keeps it sharp
    // on scaled screens.
    const QImage icon = Symbols::image(look.icon, 14, look.color, painter->device()->devicePixelRatioF());
    if (!icon.isNull())
        painter->drawImage(QRectF(box.left() + kTimeWidth + kGap, box.top() + 2, 14, 14), icon);
    // Title and detail share this edge, 18 + 70 + 10 + 16 + 10 = 124 from the left of the row.
    const int textLeft = box.left() + kTimeWidth + kGap + kIconWidth + kGap;
    const QFontMetrics titleMetrics(titleFont());
    painter->setFont(titleFont());
    painter->setPen(Brand::text);
    painter->drawText(QRect(textLeft, box.top(), box.right() - textLeft, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignTop,
                      titleMetrics.elidedText(index.data(SessionEventList::TitleRole).toString(), Qt::ElideRight,
                                              box.right() - textLeft));
    const QString detail = index.data(SessionEventList::DetailRole).toString();
    if (!detail.isEmpty()) {
        painter->setFont(detailFont());
        painter->setPen(Brand::secondary);
        // The same cap as in `detailHeight`; a fourth line would run into the next row.
        const QStringList lines = detail.split(QLatin1Char('\n')).mid(0, kDetailLines);
        const QFontMetrics metrics(detailFont());
        int y = box.top() + titleMetrics.height() + 2;
        for (const QString& line : lines) {
            // Drawing at a point sets the baseline, not the top edge, hence the added ascent. Long
            // lines are shortened instead of wrapped, so one line of detail stays one line of
            // height.
            painter->drawText(QPoint(textLeft, y + metrics.ascent()),
                              metrics.elidedText(line, Qt::ElideRight, box.right() - textLeft));
            y += metrics.lineSpacing();
        }
    }
    painter->restore();
}

QSize SessionEventDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A title 18 high with two detail lines of 14 gives 18 + 30 + 12 = 60, the last part being the
    // padding above and below.
    const int height = QFontMetrics(titleFont()).height()
        + detailHeight(index.data(SessionEventList::DetailRole).toString()) + 2 * kPadY;
    return {option.rect.width(), height};
}
