/*
 * Links the view to the list: `sizeHint` adds the margins to the card's height, and `paint` takes
 * the same margins off again.
 */
#include "TaskCardDelegate.h"
#include "TaskCardList.h"

#include <QPainter>

TaskCardDelegate::TaskCardDelegate(TaskCardList* list) : QStyledItemDelegate(list), list(list)
{
}

void TaskCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect card = option.rect.adjusted(0, kTop, 0, -kBottom);
    list->paintCard(*painter, card, index.row());
}

QSize TaskCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A card 80 high gets a row of 88.
    return {list->cardWidth(), list->cardHeight(index.row()) + kTop + kBottom};
}
