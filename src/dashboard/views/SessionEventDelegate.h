#pragma once
#include <QStyledItemDelegate>

// Paints one event row of a session's log: time, kind symbol, title and up to three lines of
// detail.
class SessionEventDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
