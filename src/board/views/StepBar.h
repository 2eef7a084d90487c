#pragma once
#include "board/StepBarModel.h"

#include <QHash>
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

    // Reads the project's steps and redraws. The folder's files are looked at here the first
    // time the bar shows it; after that the wait pool looks again and the bar follows its answer.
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
    void redraw();
    void recheckFiles();
    void clickStep(const StepBarModel::Chip& chip);

    Project project;
    // The files of each folder shown, as last looked at.
    QHash<QString, StepBarModel::Files> knownFiles;
    // Counts the looks at the files; only the newest one's answer is drawn.
    quint64 fileReads = 0;
    StepBarModel::Bar current;
    StepChip* briefing;
    std::array<StepChip*, 4> steps{};
    BrandPrimaryButton* next;
    QPointer<ReviewSheet> sheet;
};
