#pragma once
#include "records/SessionEvent.h"

#include <QAbstractListModel>
#include <QPointer>

class AgentSession;

// A live session's event log as list rows, newest first. On each change of the session the
// new events are inserted at the top and those the log dropped are removed at the bottom, so
// a view keeps its scroll position and selection.
class SessionEventList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, DetailRole, KindRole, TimeRole };

    explicit SessionEventList(AgentSession* session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The event of a row (newest first).
    const SessionEvent& eventAt(int row) const;
    // Takes over the session's log as it is now.
    void sync();

private:
    QPointer<AgentSession> session;
    QList<SessionEvent> rows; // newest first
};
