/*
 * Keeps one optional run id per process and signals only when it really changes.
 */
#include "RunListModel.h"

RunListModel& RunListModel::shared()
{
    static RunListModel model;
    return model;
}

void RunListModel::setSelected(const std::optional<QUuid>& runID)
{
    if (selection == runID)
        return;
    selection = runID;
    Q_EMIT changed();
}
