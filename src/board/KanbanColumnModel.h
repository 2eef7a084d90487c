#pragma once
#include "records/PipelineTask.h"
#include "records/Stage.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <optional>

class ProjectStore;

// The cards of one board column as a list model over the project store. `refresh` brings the
// rows in line with the store by removing, moving, inserting and changing single rows, so a
// view over it keeps its scroll position and hovered card. Main thread only.
class KanbanColumnModel : public QAbstractListModel {
    Q_OBJECT
public:
    KanbanColumnModel(const ProjectStore& store, const std::optional<QUuid>& project, Stage stage,
                      QObject* parent = nullptr);

    Stage stage() const { return columnStage; }
    const QList<PipelineTask>& tasks() const { return rows; }
    const PipelineTask& task(int row) const { return rows.at(row); }
    // The row of the task with that id; -1 when the column does not list it.
    int row(const QUuid& id) const;

    // Follows the store; returns the tasks that joined the list, in list order.
    QList<PipelineTask> refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ProjectStore& store;
    const std::optional<QUuid> columnProject;
    const Stage columnStage;
    QList<PipelineTask> rows;
};
