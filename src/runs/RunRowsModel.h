#pragma once
#include "runs/BackgroundRuns.h"

#include <QAbstractListModel>

// The run list of the run window: one row per run of BackgroundRuns, newest first. Follows the
// store's change signal; rows keep their places while only the runs' contents change.
class RunRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit RunRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    BackgroundRuns::RunPtr run(int row) const;
    // The row of the run with that id, -1 when it is not listed.
    int row(const QUuid& id) const;
    // Takes over the store's list now (before a selection is shown), not only on its signal.
    void refresh();

private:

    QList<BackgroundRuns::RunPtr> shown;
};
