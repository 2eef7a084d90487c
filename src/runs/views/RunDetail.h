#pragma once
#include "runs/BackgroundRuns.h"

#include <QWidget>

class QAction;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class RunStepsModel;

// The selected run, live: a header with its state and actions, its steps growing while the
// agent works, and a reply field that continues the agent's session as a new run. A detail
// belongs to one run; another run gets a new detail (and so an empty reply field).
class RunDetail : public QWidget {
    Q_OBJECT
public:
    explicit RunDetail(BackgroundRuns::RunPtr run, QWidget* parent = nullptr);

    const BackgroundRuns::RunPtr& run() const { return shown; }
    // Sends the reply field's text as a follow-up; keeps it when nothing was sent.
    void send();

    QLabel* title() const { return titleLabel; }
    QLabel* subtitle() const { return subtitleLabel; }
    QPushButton* stopButton() const { return stop; }
    QPushButton* previewButton() const { return preview; }
    QPushButton* acceptButton() const { return accept; }
    QLabel* stageChip() const { return chip; }
    QToolButton* menuButton() const { return menu; }
    QAction* resumeAction() const { return resume; }
    QAction* revealAction() const { return reveal; }
    QAction* logAction() const { return log; }
    QListView* stepsView() const { return steps; }
    QPlainTextEdit* replyField() const { return reply; }
    QPushButton* sendButton() const { return sendNow; }

private:
    QWidget* makeHeader();
    QWidget* makeReplyBar();
    void refresh();
    void refreshReply();
    void followOutput();
    void scrollToTarget();

    BackgroundRuns::RunPtr shown;
    RunStepsModel* model;
    QLabel* titleLabel;
    QLabel* subtitleLabel;
    QPushButton* stop;
    QPushButton* preview;
    QPushButton* accept;
    QLabel* chip;
    QToolButton* menu;
    QAction* resume;
    QAction* reveal;
    QAction* log;
    QListView* steps;
    QPlainTextEdit* reply;
    QPushButton* sendNow;
    QTimer* pulse;
    bool scrollDue = false;
};
