#pragma once
#include "maker/FeedItem.h"

#include <QAbstractListModel>

// The entries of the feed page's selected channel, one row each. A refresh with the same
// entries updates rows in place, so the scroll position and hover stay.
class FeedCardList : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(const QList<FeedItem>& items);
    const FeedItem& item(int row) const { return entries.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FeedItem> entries;
};
