#pragma once
#include "dashboard/SessionDetailModel.h"

#include <QPointer>
#include <QWidget>

class AgentSession;
class QGroupBox;
class OneLineLabel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;
class SessionEventFilter;
class SessionEventList;
class Stat;
class StatusDot;
class Store;

// The page of one live agent session: who it is, what it costs and uses, what can be done
// with it, what it asks, its last prompt and answer, and its filterable event log. Its
// controls are made once and keep what the user does with them while the session or the
// store changes: texts, values and enabled states follow in place; the actions row is made
// anew only when the set of actions changes. The attention slot follows by itself, so an
// approval card keeps its reason, guard and countdown; the log grows row by row.
class SessionDetail : public QWidget {
    Q_OBJECT
public:
    SessionDetail(AgentSession& session, Store& store, QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filter; }
    QListView* eventView() const { return events; }
    // The header block: facts, actions, the attention slot, last prompt and answer.
    QWidget* header() const { return headerBlock; }

private:
    void refresh();
    void showActions();
    QWidget* titleRow();
    QWidget* tilesRow();
    QWidget* actionsRow();
    QGroupBox* textBox(const QString& title, bool scrolls, QLabel*& text);
    QWidget* eventHeader();

    QPointer<AgentSession> session;
    Store& store;
    QVBoxLayout* column;
    QWidget* headerBlock;
    QVBoxLayout* headerStack;
    StatusDot* dot = nullptr;
    OneLineLabel* name = nullptr;
    QLabel* stateText = nullptr;
    OneLineLabel* folder = nullptr;
    QList<Stat*> stats;
    QWidget* actions = nullptr;
    SessionDetailModel::Actions shownActions;
    QPushButton* resumeButton = nullptr;
    QPushButton* replayButton = nullptr;
    QGroupBox* promptBox = nullptr;
    QLabel* promptText = nullptr;
    QGroupBox* answerBox = nullptr;
    QLabel* answerText = nullptr;
    SessionEventList* list;
    SessionEventFilter* proxy;
    QLineEdit* filter = nullptr;
    QListView* events;
};
