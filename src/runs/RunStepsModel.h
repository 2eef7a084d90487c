#pragma once
#include "runs/BackgroundRuns.h"

#include <QAbstractListModel>

// The steps of one run as rows, plus a last "working" row while the run works. Follows the
// store: new steps are inserted at the end and dropped old ones removed at the top, so a view
// keeps its place; anything else shows the list anew.
class RunStepsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, BusyRole };

    explicit RunStepsModel(BackgroundRuns::RunPtr run, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const BackgroundRuns::RunPtr& run() const { return source; }
    // Whether the row is the working row, not a step.
    bool isBusyRow(int row) const;
    const BackgroundRuns::Step* step(int row) const;

signals:
    // The number of steps changed (not the working row alone).
    void stepCountChanged();

private:
    void refresh();
    void applyStepChanges(const QList<BackgroundRuns::Step>& now);

    BackgroundRuns::RunPtr source;
    // The steps as the view knows them, until the next change is announced.
    QList<BackgroundRuns::Step> shown;
    bool busyShown = false;
};
