#pragma once
#include "notch/AttentionModel.h"

#include <QPointer>
#include <QWidget>

class AgentSession;
class AttentionBanner;
class QVBoxLayout;
class Store;

// The attention slot of a live session's page: the session's permission request, its open
// question, or the banner of the task it handed in; nothing otherwise. Follows the session,
// the store and the projects.
class SessionAttention : public QWidget {
    Q_OBJECT
public:
    SessionAttention(AgentSession& session, Store& store, QWidget* parent = nullptr);

    AttentionModel::SessionChoice::Kind shown() const { return current.kind; }

private:
    void refresh();
    QWidget* make(const AttentionModel::SessionChoice& choice);
    QWidget* questionCard();

    QPointer<AgentSession> session;
    Store& store;
    AttentionModel::SessionChoice current;
    QVBoxLayout* column;
    QWidget* content = nullptr;
};
