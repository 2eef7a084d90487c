#pragma once
#include "sessions/SetupSteps.h"

#include <QHash>
#include <QScrollArea>

class BrandCard;
class BrandPrimaryButton;
class FolderField;
class QLabel;
class QProgressBar;
class QPushButton;
class SegmentedControl;
class SetupByHand;
class SetupMark;
class SetupStepCard;

// The content of the window "Einrichtung": one scrolling column of numbered steps from the
// agent choice to the framework. Everything it shows comes from SetupSteps over the live
// stores and is refreshed in place whenever one of them changes.
class SetupView : public QScrollArea {
    Q_OBJECT
public:
    explicit SetupView(QWidget* parent = nullptr);

    // The card of a step, also while it is hidden.
    SetupStepCard* card(SetupSteps::Kind kind) const { return cards.value(kind); }
    QPushButton* primaryButton(SetupSteps::Kind kind) const { return primaries.value(kind); }
    // The line to run by hand under a terminal step; null for other steps.
    SetupByHand* byHand(SetupSteps::Kind kind) const { return byHands.value(kind); }

    // Redraws from the stores.
    void refresh();

signals:
    // "Fertig": the window should close.
    void finished();

private:
    QWidget* header();
    BrandCard* noteCard(SetupMark* mark, QLabel* text);
    SetupStepCard* addCard(SetupSteps::Kind kind);
    BrandPrimaryButton* addPrimary(SetupSteps::Kind kind, QLayout* into);
    void addByHand(SetupSteps::Kind kind);
    void buildAgentChoice();
    void buildNode();
    void buildAgent(SetupSteps::Kind kind);
    void buildConnect();
    void buildProject();
    void buildFramework();
    QWidget* closingRow();
    void press(SetupSteps::Kind kind);
    void applyStep(const SetupSteps::Step& step);

    QWidget* column;
    BrandCard* banner;
    QLabel* bannerText;
    BrandCard* note;
    QLabel* noteText;
    QHash<SetupSteps::Kind, SetupStepCard*> cards;
    QHash<SetupSteps::Kind, QPushButton*> primaries;
    QHash<SetupSteps::Kind, QLabel*> commands;
    QHash<SetupSteps::Kind, QLabel*> hints;
    QHash<SetupSteps::Kind, QLabel*> failures;
    QHash<SetupSteps::Kind, SetupByHand*> byHands;
    QHash<SetupSteps::Kind, SetupSteps::Step> shown;
    SegmentedControl* agents;
    SetupMark* hookMarks[2];
    QLabel* hookLines[2];
    QProgressBar* hookBusy;
    QLabel* hookMessage;
    FolderField* folder;
    QProgressBar* frameworkBusy;
    QLabel* frameworkBusyText;
    QPushButton* recheck;
    QProgressBar* checking;
};
