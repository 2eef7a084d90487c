#pragma once
#include <QStyledItemDelegate>

class TaskCardList;

// Paints the cards of a column list and tells their heights; the list knows each card's facts.
class TaskCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room above each card (for the hover lift) and below it (the gap to the next).
    static constexpr int kTop = 2;
    static constexpr int kBottom = 6;

    explicit TaskCardDelegate(TaskCardList* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TaskCardList* list;
};
