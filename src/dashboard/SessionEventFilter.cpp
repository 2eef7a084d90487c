/*
 * Filters the event list by handing each top-level row to SessionDetailModel::matches.
 */
#include "SessionEventFilter.h"

#include "SessionDetailModel.h"
#include "SessionEventList.h"

void SessionEventFilter::setText(const QString& text)
{
    // Skips a needless new pass over the rows.
    if (text == filterText)
        return;
    filterText = text;
    invalidateRowsFilter();
}

bool SessionEventFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* list = qobject_cast<const SessionEventList*>(sourceModel());
    // Without a SessionEventList as source there is no event to test, so such rows stay visible.
    if (!list || sourceParent.isValid())
        return true;
    return SessionDetailModel::matches(list->eventAt(sourceRow), filterText);
}
