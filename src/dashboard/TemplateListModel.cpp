/*
 * Shows the template store as a flat list and turns a drag inside it into a move in the store. The
 * model holds no copy of the rows: `rowCount` and `data` read the store directly, so the store
 * must outlive it. A drag carries the source row number from `mimeData` to `dropMimeData`, which
 * calls `TemplateStore::move`; the store's `changed` signal then resets the model, and views read
 * the new order.
 */
#include "TemplateListModel.h"

#include "TemplateStore.h"

#include <QMimeData>

namespace {
const QString kRowType = QStringLiteral("application/x-nubrik-template-row");
}

TemplateListModel::TemplateListModel(TemplateStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store(store)
{
    // The signal does not say which rows changed, so the whole model is reset. Views lose their
    // selection and current row with it.
    connect(&store, &TemplateStore::changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TemplateListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; a valid parent must report 0 or the list would look like a tree.
    return parent.isValid() ? 0 : int(store.items().size());
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= store.items().size())
        return {};
    const PromptTemplate& item = store.items().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return item.name;
    case PromptRole: return item.prompt;
    case IconRole: return item.icon;
    case IdRole: return item.id;
    default: return {};
    }
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const
{
    // Drops are also allowed on the invalid index, the empty space around the rows, but only a
    // real row can be dragged.
    const Qt::ItemFlags base = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

Qt::DropActions TemplateListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList TemplateListModel::mimeTypes() const
{
    return {kRowType};
}

QMimeData* TemplateListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index travels, as decimal text. The caller takes ownership of the returned
    // object.
    data->setData(kRowType, QByteArray::number(indexes.first().row()));
    return data;
}

// The move happens here; the view then finds no row to remove, as rows are never removed by drag.
bool TemplateListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    if (!data || !data->hasFormat(kRowType))
        return false;
    bool ok = false;
    const int from = data->data(kRowType).toInt(&ok);
    if (!ok)
        return false;
    // A drop between rows gives `row`; a drop on a row gives -1 and that row as parent; a drop on
    // empty space means the end.
    int to = row >= 0 ? row : parent.isValid() ? parent.row() : int(store.items().size());
    // `to` counts positions with the dragged row still in place, while the store expects the
    // position after the move. Dragging row 0 into the gap before row 3 gives 3, lowered to 2;
    // dragging row 3 up to 1 needs no change.
    if (to > from)
        --to;
    store.move(from, std::min(to, int(store.items().size()) - 1));
    return true;
}
