#pragma once
#include <QFrame>

class QLabel;
class QPushButton;
class RunFailureNotice;

// The main window's line for a failed run that the new-session sheet started: what failed and
// why, a button that opens the run in "Agenten-Verlauf" and one that puts the line away.
// Hidden while the notice holds nothing.
class RunNoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit RunNoticeBar(RunFailureNotice& notice, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title; }
    QLabel* reasonLabel() const { return reason; }
    QPushButton* openButton() const { return open; }
    QPushButton* dismissButton() const { return dismiss; }

private:
    void refresh();

    RunFailureNotice& notice;
    QLabel* title;
    QLabel* reason;
    QPushButton* open;
    QPushButton* dismiss;
};
