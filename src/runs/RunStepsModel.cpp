/*
 * Translates each change of a run into the smallest row changes a view can follow. `shown` and
 * `busyShown` describe what the view has been told so far and may change only between the matching
 * begin and end calls. Steps are brought up to date before the working row, because that row's
 * index is the number of shown steps.
 */
#include "RunStepsModel.h"

namespace {
using Steps = QList<BackgroundRuns::Step>;

// How many rows fell off the top when `now` continues `before`; nothing when it does not.
std::optional<qsizetype> droppedFromTop(const Steps& before, const Steps& now)
{
    if (before.isEmpty())
        return 0;
    if (now.isEmpty())
        return std::nullopt;
    // Steps are matched by id. Going from 1,2,3,4 to 3,4,5, the first new id is found at index 2,
    // the overlap 3,4 agrees, and 2 is returned. Going from 1,2,3 to 1,2, the overlap of three
    // does not fit, so the list is no continuation.
    qsizetype start = 0;
    while (start < before.size() && before.at(start).id != now.first().id)
        ++start;
    if (start == before.size() || before.size() - start > now.size())
        return std::nullopt;
    for (qsizetype i = start; i < before.size(); ++i)
        if (before.at(i).id != now.at(i - start).id)
            return std::nullopt;
    return start;
}
}

// The run must not be null, as its steps and state are read right here. `source` has to stay
// declared before the other two members, which are initialised from it.
RunStepsModel::RunStepsModel(BackgroundRuns::RunPtr run, QObject* parent)
    : QAbstractListModel(parent), source(std::move(run)), shown(source->steps),
      busyShown(source->state == BackgroundRuns::State::running)
{
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, this, &RunStepsModel::refresh);
}

int RunStepsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.size()) + (busyShown ? 1 : 0);
}

bool RunStepsModel::isBusyRow(int row) const
{
    return busyShown && row == shown.size();
}

const BackgroundRuns::Step* RunStepsModel::step(int row) const
{
    return row >= 0 && row < shown.size() ? &shown.at(row) : nullptr;
}

QVariant RunStepsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Answered before the step lookup, since the working row has no step and would otherwise yield
    // nothing.
    if (role == BusyRole)
        return isBusyRow(index.row());
    const BackgroundRuns::Step* row = step(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->text;
    case KindRole: return int(row->kind);
    default: return {};
    }
}

Qt::ItemFlags RunStepsModel::flags(const QModelIndex& index) const
{
    return isBusyRow(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void RunStepsModel::refresh()
{
    const Steps& now = source->steps;
    const bool countChanged = now.size() != shown.size() || now != shown;
    if (countChanged)
        applyStepChanges(now);
    const bool busy = source->state == BackgroundRuns::State::running;
    if (busy != busyShown) {
        const int row = int(shown.size());
        if (busy) {
            beginInsertRows({}, row, row);
            busyShown = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, row, row);
            busyShown = false;
            endRemoveRows();
        }
    }
    // Sent after both updates, so listeners see the final row count. It also goes out when the
    // steps differ at equal length, such as one dropped and one added.
    if (countChanged)
        Q_EMIT stepCountChanged();
}

void RunStepsModel::applyStepChanges(const Steps& now)
{
    const auto dropped = droppedFromTop(shown, now);
    if (!dropped) {
        beginResetModel();
        shown = now;
        endResetModel();
        return;
    }
    if (*dropped > 0) {
        beginRemoveRows({}, 0, int(*dropped) - 1);
        shown.remove(0, *dropped);
        endRemoveRows();
    }
    const qsizetype kept = shown.size();
    if (now.size() > kept) {
        beginInsertRows({}, int(kept), int(now.size()) - 1);
        // The kept rows already match the start of `now`, so taking the whole list adds just the
        // announced ones: from 3 to 5 steps, rows 3 and 4, ahead of any working row.
        shown = now;
        endInsertRows();
    }
}
