/*
 * Paints a thumbnail cell as a stack: picture, title, kind. A running y moves down by each block's
 * height plus the spacing, and cellHeight() adds up the same heights from the same fonts, so a
 * change to one needs the other. All texts and the image come from the model's roles.
 */
#include "ScanThumbDelegate.h"

#include "ui/Brand.h"
#include "funnelscan/ScanThumbsModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont titleFont()
{
    return Brand::font(11, QFont::DemiBold);
}
QFont kindFont()
{
    return Brand::mono(9.5);
}
constexpr int kSpacing = 4;
}

ScanThumbDelegate::ScanThumbDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int ScanThumbDelegate::cellHeight()
{
    // The picture's height counts even for a cell without one, so every cell of the grid is
    // equally tall.
    return kImageHeight + kSpacing + QFontMetrics(titleFont()).height() + kSpacing + QFontMetrics(kindFont()).height();
}

QSize ScanThumbDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {cellWidth, cellHeight()};
}

void ScanThumbDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    int y = cell.top();
    const QImage image = index.data(ScanThumbsModel::imageRole).value<QImage>();
    // Without a picture y stays at the top, and the title and kind move up into its place.
    if (!image.isNull()) {
        const QRectF box(cell.left(), y, cell.width(), kImageHeight);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 8, 8);
        painter->setClipPath(rounded);
        // Scales the image to fill the box whatever its proportions.
        painter->drawImage(box, image);
        // The texts lie below the clipped box and would not show with the clip still on.
        painter->setClipping(false);
        y += kImageHeight + kSpacing;
    }
    const QFontMetrics titleMetrics(titleFont());
    painter->setFont(titleFont());
    painter->setPen(Brand::text);
    const QString title = titleMetrics.elidedText(index.data(ScanThumbsModel::titleRole).toString(), Qt::ElideRight, cell.width());
    painter->drawText(QRect(cell.left(), y, cell.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    y += titleMetrics.height() + kSpacing;
    painter->setFont(kindFont());
    painter->setPen(Brand::subtle);
    painter->drawText(QRect(cell.left(), y, cell.width(), QFontMetrics(kindFont()).height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ScanThumbsModel::kindRole).toString());
    painter->restore();
}
