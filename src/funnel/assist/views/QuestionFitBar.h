#pragma once
#include <QWidget>

class FunnelDraft;
class QLabel;
class QProgressBar;
class QuestionFitBarModel;
class TrailingIconButton;

// "Fragen an mein Projekt anpassen": the button row that fits the draft's questions to its
// project, with a progress indicator while it runs and the hint or outcome beside it.
class QuestionFitBar : public QWidget {
    Q_OBJECT
public:
    explicit QuestionFitBar(FunnelDraft& draft, QWidget* parent = nullptr);

    QuestionFitBarModel& model() const { return *m; }

private:
    void refresh();

    QuestionFitBarModel* m;
    TrailingIconButton* fit;
    QProgressBar* busy;
    QLabel* note;
};
