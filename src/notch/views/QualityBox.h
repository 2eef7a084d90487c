#pragma once
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QGroupBox>

class QLabel;
class QScrollArea;
class ScreenshotTile;

// "Qualitätsprüfung": what the quality gate found for one handed-in task, its summary (scrolled
// past 110 high), the verdict of the critic or the visitors, and the phone and desktop shots.
// Hidden and without height when there is nothing to show. Starts nothing; `refresh` reads the
// comments and the screenshot folder again (also done each time the box is shown).
class QualityBox : public QGroupBox {
    Q_OBJECT
public:
    QualityBox(const PipelineTask& task, const Project& project, QWidget* parent = nullptr);

    // Whether there is something to show for the task right now.
    bool hasContent() const { return content; }
    void refresh();

    QLabel* summaryLabel() const { return summary; }
    QScrollArea* summaryArea() const { return summaryScroll; }
    QLabel* verdictLabel() const { return verdict; }
    QList<ScreenshotTile*> tiles() const { return shownTiles; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScreenshots(const QStringList& paths);
    // The summary's area as high as its text at the current width, at most 110.
    void fitSummary();
    // Leaves out shots that turned out to be no image, and hides the box when nothing is left.
    void dropUnreadable();

    PipelineTask task;
    Project project;
    bool content = false;
    QLabel* summary;
    QScrollArea* summaryScroll;
    QLabel* verdict;
    QWidget* shotRow;
    QList<ScreenshotTile*> shownTiles;
};
