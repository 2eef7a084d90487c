#pragma once
#include "widget/WidgetSnapshot.h"
#include "widget/WidgetFace.h"
#include "widget/WidgetPainter.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

// The widget on the desktop: a frameless window kept below the others, without a taskbar
// entry, that never takes the focus, in one of three fixed sizes. It paints the face of the
// snapshot it is given. A left click opens the link under it, a left drag moves it, a right
// click opens its menu. With `keepsPlace` its size and position live in the settings
// (WidgetPlacement); the preview keeps nothing.
class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a link; false when that failed.
    using Opener = std::function<bool(const QUrl&)>;

    WidgetWindow(Opener opener, bool keepsPlace, QWidget* parent = nullptr);

    void setSnapshot(const std::optional<WidgetSnapshot>& snapshot);
    WidgetSize widgetSize() const { return chosenSize; }
    // Takes the size, keeps the widget on its screen and saves the size when it keeps its place.
    void setWidgetSize(WidgetSize size);
    // Shows the widget at its place: where the user put it, else the primary screen's corner.
    void showInPlace();

    // The face of the last paint.
    const WidgetFace& paintedFace() const { return painted; }
    // The right click's menu: the three sizes (the current one checked), "NUBRIK öffnen",
    // "Widget schließen".
    std::unique_ptr<QMenu> makeMenu();

signals:
    // "Widget schließen" was chosen.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void moveToPlace();
    void open(const QUrl& link, QPoint globalPosition);

    Opener opener;
    bool keepsPlace;
    WidgetSize chosenSize;
    std::optional<QPoint> chosenPosition;
    std::optional<WidgetSnapshot> snapshot;
    WidgetFace face;
    WidgetFace painted;
    QList<WidgetPainter::Target> targets;
    // A left press: where it began (global) and where the window stood then.
    std::optional<QPointF> pressedAt;
    QPoint pressedWindowAt;
    bool dragging = false;
};
