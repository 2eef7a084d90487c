#pragma once
#include "funnel/assist/HookIdeas.h"

#include <QWidget>

class FBChoice;
class FunnelDraft;
class HookPickerModel;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class TrailingIconButton;

// "Einstieg vorab wählen (optional)": asks for six openings of the first page and lets the
// user mark one, which the draft keeps under "einstieg".
class HookPicker : public QWidget {
    Q_OBJECT
public:
    explicit HookPicker(FunnelDraft& draft, QWidget* parent = nullptr);

    HookPickerModel& model() const { return *m; }

private:
    void refresh();
    void showIdeas();
    FBChoice* card(const HookIdeas::Idea& idea);

    HookPickerModel* m;
    TrailingIconButton* ask;
    QProgressBar* busy;
    QLabel* note;
    QWidget* chosen;
    QLabel* chosenText;
    QVBoxLayout* cards;
    QList<HookIdeas::Idea> shownIdeas;
    QList<FBChoice*> shownCards;
};
