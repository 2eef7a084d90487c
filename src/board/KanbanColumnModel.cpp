/*
 * Holds a copy of one column's tasks as a flat list model and brings it in line with the store
 * only when refresh() is called. Changes are announced row by row instead of by a model reset, so
 * attached views can keep selection and scroll position. The store is held by reference and must
 * outlive the model.
 */
#include "KanbanColumnModel.h"
#include "KanbanBoardModel.h"
#include "projects/ProjectStore.h"

#include <QSet>

KanbanColumnModel::KanbanColumnModel(const ProjectStore& store, const std::optional<QUuid>& project, Stage stage,
                                     QObject* parent)
    : QAbstractListModel(parent), store(store), columnProject(project), columnStage(stage),
      rows(KanbanBoardModel::columnTasks(store, project, stage))
{
}

int KanbanColumnModel::row(const QUuid& id) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return i;
    return -1;
}

QList<PipelineTask> KanbanColumnModel::refresh()
{
    const QList<PipelineTask> next = KanbanBoardModel::columnTasks(store, columnProject, columnStage);
    QSet<QUuid> nextIds;
    for (const PipelineTask& task : next)
        nextIds.insert(task.id);
    // Runs from the end so that a removal does not shift rows still to be visited.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (nextIds.contains(rows[i].id))
            continue;
        beginRemoveRows({}, i, i);
        rows.removeAt(i);
        endRemoveRows();
    }
    QList<PipelineTask> entered;
    // After step i the rows 0 to i equal those of `next`. With rows A B C and next C A D, B is
    // already gone; C moves from 1 to 0, A then matches, and D is inserted at 2 and returned as
    // entered.
    for (int i = 0; i < next.size(); ++i) {
        if (i < rows.size() && rows[i].id == next[i].id) {
            if (!(rows[i] == next[i])) {
                rows[i] = next[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        // Rows before i are settled, so the search begins behind it. `from` is thus greater than
        // i, which makes i a valid destination for beginMoveRows().
        for (int j = i + 1; j < rows.size() && from < 0; ++j)
            if (rows[j].id == next[i].id)
                from = j;
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            rows.move(from, i);
            endMoveRows();
            // A moved task usually differs in content too, so it is replaced and announced without
            // comparing.
            rows[i] = next[i];
            emit dataChanged(index(i), index(i));
        } else {
            beginInsertRows({}, i, i);
            rows.insert(i, next[i]);
            endInsertRows();
            entered.append(next[i]);
        }
    }
    return entered;
}

int KanbanColumnModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant KanbanColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rows[index.row()].title;
    return {};
}

Qt::ItemFlags KanbanColumnModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
