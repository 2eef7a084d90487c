/*
 * Mirrors the list of background runs for a view. It holds its own copy, so the row count changes
 * only inside a model reset, and a refresh that finds the same runs in the same order merely asks
 * the view to repaint.
 */
#include "RunRowsModel.h"
#include "runs/RunWindowModel.h"
#include "core/Text.h"

RunRowsModel::RunRowsModel(QObject* parent) : QAbstractListModel(parent), shown(BackgroundRuns::shared().runs())
{
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, this, &RunRowsModel::refresh);
}

int RunRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.size());
}

QVariant RunRowsModel::data(const QModelIndex& index, int role) const
{
    const auto found = run(index.row());
    if (!found || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return RunWindowModel::folderName(*found);
    case Qt::ToolTipRole: return Text::verbatim(found->title);
    case IdRole: return found->id;
    default: return {};
    }
}

BackgroundRuns::RunPtr RunRowsModel::run(int row) const
{
    // Gives null for a row out of range, which data() relies on as its bounds check.
    return row >= 0 && row < shown.size() ? shown.at(row) : nullptr;
}

int RunRowsModel::row(const QUuid& id) const
{
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->id == id)
            return i;
    return -1;
}

void RunRowsModel::refresh()
{
    const auto& runs = BackgroundRuns::shared().runs();
    // Compares the run pointers, not what they point to: a run whose state changed still counts as
    // the same row and takes the branch below.
    if (runs != shown) {
        // At most 30 light rows: a new list is simply shown anew.
        beginResetModel();
        shown = runs;
        endResetModel();
    } else if (!shown.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(shown.size()) - 1));
    }
}
