/*
 * Lays out and paints a note row as a rounded card and handles its delete mark. Painting and
 * `sizeHint` measure with the same helpers, `textColumn` and `textHeight`, so a change to margins
 * or fonts must reach both or text is cut off. `removeRect` likewise serves painting, clicks and
 * the tooltip, which keeps the visible mark and its active area together.
 */
#include "PreviewNoteDelegate.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "preview/PreviewNoteList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kInset = 8;
constexpr int kGap = 8;
constexpr int kLineGap = 2;
constexpr int kMark = 14;
constexpr qreal kRadius = 7;
constexpr int kWhereLines = 2;

QFont textFont()
{
    return Brand::font(12);
}

QFont whereFont()
{
    return Brand::font(10.5);
}

// The text column of a row.
QRect textColumn(const QRect& row)
{
    // Leaves room for the mark on the right: a row 300 wide gives a column of 300 - 8 - 30 = 262.
    return row.adjusted(kInset, kInset, -(kInset + kMark + kGap), -kInset);
}

int textHeight(const QString& text, const QFont& font, int width, int maxLines = 0)
{
    // The rectangle is far taller than a note needs, so only the width forces wrapping. A
    // `maxLines` of 0 means no limit.
    const QFontMetrics metrics(font);
    const int height = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    return maxLines > 0 ? std::min(height, metrics.lineSpacing() * maxLines) : height;
}
}

QRect PreviewNoteDelegate::removeRect(const QRect& row)
{
    // `right()` is the last pixel inside the row, hence the + 1: for a row from 0 to 299 the mark
    // starts at 278 and ends at 291, leaving 8 pixels free.
    return QRect(row.right() - kInset - kMark + 1, row.top() + kInset, kMark, kMark);
}

void PreviewNoteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The gap between cards is part of the row's height but stays unpainted.
    const QRect row = option.rect.adjusted(0, 0, 0, -kGap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 13));
    painter->drawRoundedRect(QRectF(row), kRadius, kRadius);

    const QRect column = textColumn(row);
    const QString text = index.data(PreviewNoteList::textRole).toString();
    const QString where = index.data(PreviewNoteList::whereRole).toString();
    const int textPart = textHeight(text, textFont(), column.width());
    painter->setPen(Brand::text);
    painter->setFont(textFont());
    painter->drawText(QRect(column.left(), column.top(), column.width(), textPart), Qt::TextWordWrap, text);
    painter->setPen(Brand::secondary);
    painter->setFont(whereFont());
    // Starts below the measured text, and its height is capped at two lines, so a longer place is
    // clipped.
    const QRect wherePart(column.left(), column.top() + textPart + kLineGap, column.width(),
                          textHeight(where, whereFont(), column.width(), kWhereLines));
    painter->drawText(wherePart, Qt::TextWordWrap, where);
    // Rendered at the device's pixel ratio to stay sharp on scaled screens.
    painter->drawImage(removeRect(row),
                       Symbols::image(u"xmark"_symbol, kMark, Brand::secondary, painter->device()->devicePixelRatioF()));
    painter->restore();
}

QSize PreviewNoteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Wrapping depends on the real width, so the viewport is asked first; `option.rect` is only
    // the fallback.
    const int width = view ? view->viewport()->width() : option.rect.width();
    // The height of 100 is arbitrary, since only the column's width is used.
    const int column = textColumn(QRect(0, 0, width, 100)).width();
    const int height = kInset + textHeight(index.data(PreviewNoteList::textRole).toString(), textFont(), column) + kLineGap
        + textHeight(index.data(PreviewNoteList::whereRole).toString(), whereFont(), column, kWhereLines) + kInset;
    // Even an empty note has room for the mark: at least 8 * 2 + 14 = 30, plus the gap of 8.
    return QSize(width, std::max(height, kInset * 2 + kMark) + kGap);
}

bool PreviewNoteDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Acts on release alone; other events return false and remain unhandled here.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* click = static_cast<QMouseEvent*>(event);
    if (!removeRect(option.rect.adjusted(0, 0, 0, -kGap)).contains(click->position().toPoint()))
        return false;
    emit removeRequested(index.data(PreviewNoteList::idRole).toUuid());
    return true;
}

bool PreviewNoteDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (removeRect(option.rect.adjusted(0, 0, 0, -kGap)).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Löschen"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
