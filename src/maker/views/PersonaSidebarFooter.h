#pragma once
#include <QAbstractButton>

class DashboardSelection;
class QMenu;

// The persona's row at the foot of the sidebar: portrait, name and tagline. A click shows the
// persona page; the context menu holds the persona's links.
class PersonaSidebarFooter : public QAbstractButton {
    Q_OBJECT
public:
    explicit PersonaSidebarFooter(DashboardSelection& selection, QWidget* parent = nullptr);

    bool isActive() const;
    bool isHovered() const { return hovered; }
    // A new context menu, owned by the row and gone once closed.
    QMenu* contextMenu();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DashboardSelection& selection;
    bool hovered = false;
};
