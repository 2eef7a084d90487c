#pragma once
#include <QMainWindow>

// The one main window: the menu bar around the dashboard's pages. Its place and size live in
// the setting "NubrikDashboard"; without one it opens 1000×640, centred.
class DashboardWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DashboardWindow(QWidget* parent = nullptr);

    void saveGeometryNow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
