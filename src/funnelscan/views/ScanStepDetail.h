#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The sheet of one captured step: kind and address, its scroll videos, the sections, the two
// full-page screenshots and the note on whose content it is. Shows what `ScanStepDetailModel`
// says; screenshots decode at display size off the main thread. MP4 videos play in a sheet.
class ScanStepDetail : public QWidget {
    Q_OBJECT
public:
    ScanStepDetail(const FunnelScanResult::Step& step, const QString& scanFolder, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* videoRow();
    // The MP4 player in a sheet over this one.
    void openPlayer(const FunnelScanResult::Video& video);
    QLabel* screenshot(const std::optional<QString>& path, int width);

    FunnelScanResult::Step step;
    QString scanFolder;
};
