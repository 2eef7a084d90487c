#pragma once
#include "ui/views/FBSection.h"

class FunnelDraft;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QuickStartModel;
class TrailingIconButton;

// The quick start of the funnel builder's first step: material typed, pasted or dictated, the
// button that lets Claude fill the briefing from it, and the outcome line. Shows its model.
class QuickStartBox : public FBSection {
    Q_OBJECT
public:
    explicit QuickStartBox(FunnelDraft& draft, QWidget* parent = nullptr);

    QuickStartModel& model() const { return *m; }
    QPlainTextEdit* editor() const { return source; }
    TrailingIconButton* button() const { return fill; }
    QLabel* noteLabel() const { return note; }

private:
    void refresh();

    QuickStartModel* m;
    QPlainTextEdit* source;
    TrailingIconButton* fill;
    QProgressBar* busy;
    QLabel* note;
};
