#pragma once
#include "funnel/assist/BriefCheck.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/wizard/SummaryModel.h"

#include <QWidget>
#include <optional>

class BrandCard;
class FunnelBuildRunner;
class FunnelDraft;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Step 6 "Prüfen": the decisions in one card, the gaps worth closing, how the project goes on,
// the opening ideas, the technique folded away, the files a build writes, three switches, and
// after a build its result. While it exists it hands the build button's request to the build
// runner, which owns the build; busy and error come from there.
class FunnelStepSummary : public QWidget {
    Q_OBJECT
public:
    FunnelStepSummary(FunnelDraft& draft, FunnelBuildRunner& runner, QWidget* parent = nullptr);

    // The request of the build button.
    void build();

    QList<QLabel*> rowValues() const { return values; }
    // Null without gaps to show.
    QWidget* gapBox() const { return gaps; }
    QCheckBox* startAgentBox() const { return startAgent; }
    QCheckBox* saverBox() const { return saver; }
    QCheckBox* autopilotBox() const { return autopilot; }
    QWidget* busyRow() const { return busy; }
    QLabel* errorLabel() const { return failure; }
    // Null without a result.
    BrandCard* resultCard() const { return result; }
    QToolButton* filesButton() const { return filesToggle; }
    QToolButton* techButton() const { return techToggle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* decisions();
    QWidget* techPanel();
    QWidget* filesPanel();
    QWidget* switches();
    void refresh();
    void refreshRunner();
    void showGaps(const std::optional<SummaryModel::GapSection>& section);
    void showFiles(const QList<SummaryModel::PlannedFile>& files);
    void showResult(const std::optional<FunnelWriter::Result>& last);
    BrandCard* resultCardFor(const FunnelWriter::Result& last);
    int fileColumns() const;

    FunnelDraft& draft;
    FunnelBuildRunner& runner;
    QVBoxLayout* column;
    QList<QLabel*> values;
    QVBoxLayout* gapSlot = nullptr;
    QVBoxLayout* resultSlot = nullptr;
    QWidget* gaps = nullptr;
    std::optional<SummaryModel::GapSection> shownGaps;
    QToolButton* techToggle = nullptr;
    QToolButton* filesToggle = nullptr;
    QGridLayout* fileGrid = nullptr;
    QList<SummaryModel::PlannedFile> shownFiles;
    int shownColumns = 0;
    QLabel* frameworkNote = nullptr;
    QLabel* existingNote = nullptr;
    QCheckBox* startAgent = nullptr;
    QCheckBox* saver = nullptr;
    QCheckBox* autopilot = nullptr;
    QWidget* busy = nullptr;
    QLabel* failure = nullptr;
    BrandCard* result = nullptr;
    std::optional<FunnelWriter::Result> shownResult;
};
