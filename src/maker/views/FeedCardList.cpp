/*
 * Holds the entries the cards are drawn from and, on each setItems(), chooses between a light data
 * change and a full reset of the view.
 */
#include "FeedCardList.h"

void FeedCardList::setItems(const QList<FeedItem>& items)
{
    // Ids must match in order, so A, B becoming B, A resets. Sizes are compared first because
    // std::equal reads as many entries as `items` has.
    const bool sameRows = items.size() == entries.size()
        && std::equal(items.begin(), items.end(), entries.begin(), [](const FeedItem& a, const FeedItem& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        entries = items;
        endResetModel();
        return;
    }
    entries = items;
    if (!entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(entries.size()) - 1));
}

int FeedCardList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant FeedCardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entries.at(index.row()).title;
    return {};
}
