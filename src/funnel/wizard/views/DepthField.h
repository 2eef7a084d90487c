#pragma once
#include <QWidget>

struct DepthQuestion;
class AnswerEditor;
class DepthFieldModel;
class FunnelDraft;
class QLabel;
class QPushButton;
class QToolButton;

// The editor of one depth question: its title with "Vorschlag" and the switch-off cross, the
// answer box and the stock-phrase warning; switched off, one struck-through line with
// "Doch beantworten".
class DepthField : public QWidget {
    Q_OBJECT
public:
    DepthField(FunnelDraft& draft, const DepthQuestion& question, QWidget* parent = nullptr);

    DepthFieldModel& model() const { return *m; }
    AnswerEditor* answerEditor() const { return editor; }
    QPushButton* guessButton() const { return guess; }
    QToolButton* offButton() const { return off; }
    QPushButton* onButton() const { return on; }
    QLabel* offTitle() const { return struck; }
    QLabel* warningLabel() const { return warning; }

private:
    QWidget* buildOffRow();
    QWidget* buildFull();
    void refresh();

    DepthFieldModel* m;
    QWidget* offRow = nullptr;
    QWidget* full = nullptr;
    QLabel* struck = nullptr;
    QPushButton* on = nullptr;
    QPushButton* guess = nullptr;
    QToolButton* off = nullptr;
    AnswerEditor* editor = nullptr;
    QLabel* warning = nullptr;
};
