#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <QWidget>

// One finished scan: what was scanned and why it stopped, the analysis and builder actions, the
// funnel map of step cards, the design values, technology and the modelling rules. Shows what
// `ScanResultPresenter` says; a step card opens the step's detail sheet.
class FunnelHackResultView : public QWidget {
    Q_OBJECT
public:
    explicit FunnelHackResultView(const FunnelScanResult& result, QWidget* parent = nullptr);

signals:
    // "Zurück".
    void closeRequested();

private:
    QWidget* header();
    QWidget* actions();
    QWidget* funnelMap();
    QWidget* stepCard(const FunnelScanResult::Step& step);
    QWidget* designValues();
    QWidget* technology();
    void openDetail(const FunnelScanResult::Step& step);

    FunnelScanResult result;
};
