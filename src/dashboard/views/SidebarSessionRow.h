#pragma once
#include <QPointer>
#include <QWidget>

class AgentSession;
class OneLineLabel;
class QLabel;
class StatusDot;

// The label of a live session in the sidebar: state dot, folder name with the agent badge, and
// the state text under it. Follows the session's coalesced changes in place; the name takes
// the font and colour of the row around it.
class SidebarSessionRow : public QWidget {
    Q_OBJECT
public:
    explicit SidebarSessionRow(AgentSession* session, QWidget* parent = nullptr);

    QString name() const;
    QString stateText() const;

private:
    void refresh();

    QPointer<AgentSession> session;
    StatusDot* dot;
    OneLineLabel* nameLabel;
    QLabel* stateLabel;
};
