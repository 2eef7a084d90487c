#pragma once
#include "ui/views/BrandCard.h"
#include "sessions/SetupSteps.h"

class QLabel;
class QVBoxLayout;
class SetupMark;

// One numbered step of the setup view: badge, title, text and the step's own controls below,
// outlined in amber while it waits for the agent the window was opened for.
class SetupStepCard : public BrandCard {
    Q_OBJECT
public:
    explicit SetupStepCard(QWidget* parent = nullptr);

    // Where the step's controls go.
    QVBoxLayout* content() const { return contentLayout; }
    void apply(const SetupSteps::Step& step);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetupMark* badge;
    QLabel* title;
    QLabel* text;
    QVBoxLayout* contentLayout;
    bool outlined = false;
};
