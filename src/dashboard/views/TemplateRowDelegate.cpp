/*
 * Draws a template row by hand and tells the view how tall it must be. paint() places the symbol
 * on the left and stacks the name and the prompt beside it; sizeHint() adds up the same fonts, gap
 * and padding. The two share no layout code, so a font or spacing changed in one must be changed
 * in the other.
 */
#include "TemplateRowDelegate.h"

#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "dashboard/TemplateListModel.h"

#include <QPainter>

namespace {
constexpr int kPad = 4;
constexpr int kIconSlot = 20;
constexpr int kGap = 12;
}

void TemplateRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view's painter is used beyond this row, so the font and pen set below must not leak out;
    // restore() undoes them.
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, Brand::card);
    const QRect box = option.rect.adjusted(kPad, kPad, -kPad, -kPad);
    // Rendered with the device's pixel ratio so the symbol stays sharp when drawn into 16 logical
    // pixels on a dense screen.
    const QImage icon = Symbols::image(index.data(TemplateListModel::IconRole).toString(), 16, Brand::lime,
                                       painter->device()->devicePixelRatioF());
    if (!icon.isNull())
        painter->drawImage(QRectF(box.left() + 2, box.top() + 1, 16, 16), icon);
    // For a row starting at x = 0 the box starts at 4, so the text starts at 4 + 20 + 12 = 36,
    // with or without a symbol.
    const int left = box.left() + kIconSlot + kGap;
    const QFont nameFont = Brand::font(14, QFont::Bold);
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    painter->setPen(Brand::text);
    painter->drawText(QRect(left, box.top(), box.right() - left, nameMetrics.height()), Qt::AlignLeft,
                      nameMetrics.elidedText(index.data(TemplateListModel::NameRole).toString(), Qt::ElideRight,
                                             box.right() - left));
    painter->setFont(Brand::font(13));
    painter->setPen(Brand::secondary);
    const QFontMetrics promptMetrics(painter->font());
    // The box is exactly two lines tall: longer prompts wrap and are clipped after the second
    // line, without an ellipsis.
    painter->drawText(QRect(left, box.top() + nameMetrics.height() + 3, box.right() - left, 2 * promptMetrics.lineSpacing()),
                      Qt::AlignLeft | Qt::TextWordWrap, index.data(TemplateListModel::PromptRole).toString());
    painter->restore();
}

QSize TemplateRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a name height of 17 and a prompt line spacing of 16 this gives 17 + 3 + 32 + 8 + 4 =
    // 64; the last 4 is spare room.
    const int height = QFontMetrics(Brand::font(14, QFont::Bold)).height() + 3
        + 2 * QFontMetrics(Brand::font(13)).lineSpacing() + 2 * kPad + 4;
    return {option.rect.width(), height};
}
