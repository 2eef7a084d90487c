#pragma once
#include "agents/AgentReview.h"

#include <QGroupBox>

class Karvex;
class QPushButton;
class QVBoxLayout;

// The whole review of one agent session: verdict, checks, cost and findings; while there is
// none, whether it runs, failed or has not been asked for. Its buttons replay the session in
// the tool's viewer and re-check it. Follows the store; asks for no review by itself.
class KarvexBox : public QGroupBox {
    Q_OBJECT
public:
    KarvexBox(const QString& sessionID, Karvex& ap, QWidget* parent = nullptr);

    // The German sentence of one finding.
    static QString german(const AgentReview::Flag& flag);

    QPushButton* replayButton() const { return replay; }
    QPushButton* recheckButton() const { return recheck; }

private:
    void refresh();
    void showReview(const AgentReview& review);
    void showFlag(const AgentReview::Flag& flag);
    void showLoading();

    QString sessionID;
    Karvex& ap;
    QWidget* stateBlock = nullptr;
    QVBoxLayout* content;
    QPushButton* replay;
    QPushButton* recheck;
};
