#pragma once
#include "funnelscan/FunnelHackPageModel.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ScanProgressView;

// The funnel-hack page: header with the import, then the new-scan form, the progress card or a
// scan's result, the last error, and the list of scanned projects. Shows what its
// `FunnelHackPageModel` says and nothing more.
class FunnelHackView : public QWidget {
    Q_OBJECT
public:
    explicit FunnelHackView(QWidget* parent = nullptr);

    FunnelHackPageModel& model() const { return *page; }

private:
    QWidget* header();
    QWidget* form();
    void update();
    void showCard();
    void rebuildList();
    void chooseZip();

    FunnelHackPageModel* page;
    QVBoxLayout* cardSlot;
    QWidget* formCard;
    ScanProgressView* progress;
    QWidget* resultView = nullptr;
    QString shownResult;
    QLabel* error;
    QWidget* list;
    QVBoxLayout* rows;
    std::optional<QList<FunnelHackPageModel::Row>> shownRows; // none while the list is hidden
    QPushButton* importButton;
    QPushButton* startButton;
    QLabel* estimate;
};
