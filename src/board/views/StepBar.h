#pragma once
#include "board/StepBarModel.h"

#include <QPointer>
#include <QWidget>
#include <array>

class BrandPrimaryButton;
class ReviewSheet;
class StepChip;

// The build-step bar of a web project: the briefing chip, the four step chips and the one next
// action. Drawn from what its host hands it on every store change; its rules are StepBarModel's.
// A step in review opens its review sheet over the bar, one at a time.
class StepBar : public QWidget {
    Q_OBJECT
public:
    explicit StepBar(QWidget* parent = nullptr);

    // Reads the project's steps and files anew and redraws.
    void refresh(const Project& project);
    const StepBarModel::Bar& shown() const { return current; }

    StepChip* briefingChip() const { return briefing; }
    const std::array<StepChip*, 4>& stepChips() const { return steps; }
    BrandPrimaryButton* nextButton() const { return next; }
    // The open review sheet, if any.
    ReviewSheet* reviewing() const;

signals:
    // The briefing sheet of the project is wanted.
    void briefingRequested();

private:
    void clickStep(const StepBarModel::Chip& chip);

    Project project;
    StepBarModel::Bar current;
    StepChip* briefing;
    std::array<StepChip*, 4> steps{};
    BrandPrimaryButton* next;
    QPointer<ReviewSheet> sheet;
};
