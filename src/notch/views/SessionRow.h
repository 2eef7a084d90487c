#pragma once
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class AgentSession;
class QHBoxLayout;
class QLabel;
class QToolButton;
class StatusDot;
class Store;
class TerminalDictationButton;

// One live session in the notch: folder, agent, state, model, context use and the time since
// its last activity, the linked task, what it does now, and its one jump (run history,
// terminal, resume or its page). A double click opens the session in the main window. Follows
// the coalesced changes of the session and the store in place.
class SessionRow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    SessionRow(AgentSession* session, Store& store, QWidget* parent = nullptr);

    // Tests and look pictures set the time the row reads.
    void setClock(Clock clock);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLayout* titleLine();
    void refresh();
    void refreshActivity();
    void placeDictation();

    QPointer<AgentSession> session;
    QPointer<Store> store;
    Clock clock;
    StatusDot* dot = nullptr;
    QLabel* name = nullptr;
    QLabel* state = nullptr;
    QLabel* model = nullptr;
    QLabel* context = nullptr;
    QLabel* activity = nullptr;
    QWidget* task = nullptr;
    QLabel* taskTitle = nullptr;
    QLabel* subtitle = nullptr;
    QHBoxLayout* trailing = nullptr;
    TerminalDictationButton* dictation = nullptr;
    QToolButton* jump = nullptr;
};
