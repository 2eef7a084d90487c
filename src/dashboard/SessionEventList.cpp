/*
 * Mirrors a session's event log, which runs oldest to newest, as rows in the opposite order. The
 * session's changed signal calls sync, which finds the newest known event in the log and reports
 * just the difference to the views. This relies on the log growing at its end and shrinking at its
 * start; events already shown are not compared again.
 */
#include "SessionEventList.h"

#include "SessionDetailModel.h"
#include "agents/AgentSession.h"

SessionEventList::SessionEventList(AgentSession* session, QObject* parent)
    : QAbstractListModel(parent)
    , session(session)
{
    if (session)
        connect(session, &AgentSession::changed, this, &SessionEventList::sync);
    // Fills the rows for the first time; without a session the list is simply empty.
    sync();
}

int SessionEventList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

const SessionEvent& SessionEventList::eventAt(int row) const
{
    // The row isn't checked here, unlike in data, so callers must pass one below rowCount.
    return rows.at(row);
}

QVariant SessionEventList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const SessionEvent& entry = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return entry.title;
    case DetailRole: return entry.detail.value_or(QString());
    case KindRole: return entry.kind;
    case TimeRole: return SessionDetailModel::eventTime(entry);
    default: return {};
    }
}

void SessionEventList::sync()
{
    const QList<SessionEvent> log = session ? session->events : QList<SessionEvent>();
    // Where the newest row we show sits in the log; the events after it are new.
    qsizetype known = -1;
    if (!rows.isEmpty())
        for (qsizetype i = log.size() - 1; i >= 0 && known < 0; --i)
            if (log[i].id == rows.first().id)
                known = i;
    // The newest row has left the log, so nothing ties the old rows to the new content and all are
    // rebuilt. An emptied log ends up here too.
    if (!rows.isEmpty() && known < 0) {
        beginResetModel();
        rows.clear();
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            rows.append(*it);
        endResetModel();
        return;
    }
    // Rows c, b, a and a log of b, c, d, e give known 1 and added 2. With no rows yet, known is -1
    // and the whole log counts as new.
    const qsizetype added = log.size() - 1 - known;
    if (added > 0) {
        beginInsertRows({}, 0, int(added) - 1);
        // Going from old to new while prepending leaves the newest on top: d, then e, gives e, d,
        // c, b, a.
        for (qsizetype i = known + 1; i < log.size(); ++i)
            rows.prepend(log[i]);
        endInsertRows();
    }
    // In that example five rows face four events, so the last row, a, goes.
    if (rows.size() > log.size()) {
        beginRemoveRows({}, int(log.size()), int(rows.size()) - 1);
        rows.resize(log.size());
        endRemoveRows();
    }
}
