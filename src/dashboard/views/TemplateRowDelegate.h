#pragma once
#include <QStyledItemDelegate>

// Paints one template row: its symbol in a 20-wide slot, the name over two lines of prompt.
class TemplateRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
