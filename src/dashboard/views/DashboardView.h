#pragma once
#include <QWidget>

// The main window's content. For now the brand background with the wordmark; the pages come
// with the sidebar.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
