#pragma once
#include "sessions/PendingApproval.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class Store;

// The one card that answers a permission request: who asks for what, how long it still waits,
// and allow, deny with an optional reason, or hand back to the terminal. Every host (notch,
// inbox, session page, status panel) places one per pending request; the store's answer
// removes the request, and the host drops the card. Presses in its first 0.5 s on screen
// are ignored.
class ApprovalCard : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    ApprovalCard(const PendingApproval& approval, Store& store, QWidget* parent = nullptr);

    const PendingApproval& approval() const { return request; }
    // Tests and look pictures set the time the card reads.
    void setClock(Clock clock);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* header();
    QWidget* reasonRow();
    QWidget* buttonRow();
    void refresh();
    void refreshCountdown();
    void fitSummary();
    bool pressCounts() const;
    void denyPressed();
    void sendReason();

    PendingApproval request;
    QPointer<Store> store;
    Clock clock;
    QDateTime shownAt;
    QLabel* folder = nullptr;
    QLabel* countdown = nullptr;
    QLabel* summary = nullptr;
    QWidget* reason = nullptr;
    QLineEdit* reasonField = nullptr;
    QPushButton* terminal = nullptr;
    QPushButton* history = nullptr;
};
