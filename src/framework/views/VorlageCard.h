#pragma once
#include "projects/PremiumStore.h"

#include <QStyledItemDelegate>

class QPainter;

// One card of the catalogue grid, painted: category line, title, short text, the page plan
// when there is one and the niche at the bottom, on a brand card that lifts and turns lime
// under the pointer. Every card has the same height, so the grid's rows line up.
class VorlageCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room between cards, split around each one.
    static constexpr int kGap = 12;
    static constexpr int kMinColumn = 250;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The card's height, gap included.
    static int cellHeight();
    // Draws `vorlage` into `box`; `hover` lifts and highlights it.
    static void paintCard(QPainter& painter, const QRectF& box, const PremiumStore::Vorlage& vorlage, bool hover);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
