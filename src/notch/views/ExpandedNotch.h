#pragma once
#include "notch/views/ApprovalColumn.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QWidget>

class AgentLimitChip;
class NotchModel;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Store;

// The open notch panel: the header (mark, limit chips, results, new, dashboard, run history,
// pin, fold), one approval card per waiting request, the live sessions (or the greeting when
// nothing runs and nothing waits) and the persona ticker at the foot. Its height comes from
// the controller; what does not fit is cut off at the bottom. A card stays while its request
// waits; rows are made anew only when the sessions themselves change; the rest follows the
// stores' merged change signals.
class ExpandedNotch : public QWidget {
    Q_OBJECT
public:
    ExpandedNotch(Store& store, NotchModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    QLayout* header();
    QToolButton* headerButton(const char* name, const QString& symbol, const QString& toolTip);
    void refreshHeader();
    void refreshCards();
    void refreshSessions();
    void refreshTicker();

    QPointer<Store> store;
    NotchModel& model;
    QTimer soon;
    AgentLimitChip* claudeChip = nullptr;
    AgentLimitChip* codexChip = nullptr;
    QToolButton* results = nullptr;
    QToolButton* pin = nullptr;
    QWidget* cards = nullptr;
    ApprovalColumn cardList;
    QScrollArea* sessions = nullptr;
    QVBoxLayout* sessionList = nullptr;
    QStringList shownSessions;
    QWidget* welcome = nullptr;
    QWidget* ticker = nullptr;
};
