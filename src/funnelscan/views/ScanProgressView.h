#pragma once
#include "ui/views/BrandCard.h"

class FunnelScanRun;
class QHBoxLayout;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class ScanProgressModel;
class ScanThumbDelegate;
class ScanThumbsModel;

// The card of a running or ended scan: title and buttons, bar, step line, closing row and the
// growing grid of captured pages. Shows what its `ScanProgressModel` says and nothing more.
class ScanProgressView : public BrandCard {
    Q_OBJECT
public:
    explicit ScanProgressView(FunnelScanRun& run, QWidget* parent = nullptr);

    ScanProgressModel& model() const { return *progress; }
    // The title row's buttons as shown, left to right (the closing row's comes last).
    QList<QPushButton*> visibleButtons() const;

signals:
    // "Ergebnis ansehen": the page opens the scan's result.
    void showResult();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void rebuildButtons();
    void layoutGrid();

    ScanProgressModel* progress;
    ScanThumbsModel* thumbs;
    ScanThumbDelegate* delegate;
    QLabel* title;
    QHBoxLayout* buttonRow;
    QProgressBar* bar;
    QLabel* stepLine;
    QLabel* message;
    QWidget* closingRow;
    QLabel* closingIcon;
    QLabel* closingText;
    QPushButton* chromeButton;
    QListView* grid;
    QList<QPushButton*> buttons;
};
