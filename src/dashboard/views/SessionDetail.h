#pragma once
#include <QPointer>
#include <QWidget>

class AgentSession;
class QLineEdit;
class QListView;
class QVBoxLayout;
class SessionEventFilter;
class SessionEventList;
class Store;

// The page of one live agent session: who it is, what it costs and uses, what can be done
// with it, what it asks, its last prompt and answer, and its filterable event log. Redraws
// its facts and texts on every change of the session or the store; the attention slot stays
// and follows by itself, so an approval card keeps its reason, guard and countdown; the log
// grows row by row.
class SessionDetail : public QWidget {
    Q_OBJECT
public:
    SessionDetail(AgentSession& session, Store& store, QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filter; }
    QListView* eventView() const { return events; }
    // The header block: facts, actions, the attention slot, last prompt and answer.
    QWidget* header() const { return headerBlock; }

private:
    void rebuildHeader();
    void replace(QWidget*& shown, QWidget* made);
    QWidget* factsBlock();
    QWidget* textsBlock();
    QWidget* titleRow();
    QWidget* tilesRow();
    QWidget* actionsRow();
    QWidget* textBox(const QString& title, const QString& text, bool scrolls);
    QWidget* eventHeader();

    QPointer<AgentSession> session;
    Store& store;
    QVBoxLayout* column;
    QWidget* headerBlock;
    QVBoxLayout* headerStack;
    QWidget* facts = nullptr;
    QWidget* texts = nullptr;
    SessionEventList* list;
    SessionEventFilter* proxy;
    QLineEdit* filter = nullptr;
    QListView* events;
};
