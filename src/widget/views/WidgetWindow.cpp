/*
 * Holds the snapshot, the chosen size and the chosen position and derives the rest: refresh()
 * rebuilds the face and the window's size, moveToPlace() its position. Each paint stores the link
 * areas that a later mouse release looks up. Press, move and release share pressedAt and dragging
 * to tell a click from a drag, and only a finished drag changes the chosen position.
 */
#include "WidgetWindow.h"
#include "platform/DesktopWindowState.h"
#include "widget/WidgetPlacement.h"

#include <QActionGroup>
#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace {
constexpr qreal kCorner = 20;

QBitmap roundedMask(QSize size)
{
    QBitmap mask(size);
    // A new bitmap's pixels are undefined, so it is cleared first; the pixels then drawn in color1
    // are the part of the window that stays visible.
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCorner, kCorner);
    return mask;
}
}

WidgetWindow::WidgetWindow(Opener opener, bool keepsPlace, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus),
      opener(std::move(opener)), keepsPlace(keepsPlace),
      chosenSize(keepsPlace ? WidgetPlacement::savedSize() : WidgetSize::medium),
      chosenPosition(keepsPlace ? WidgetPlacement::savedPosition() : std::nullopt)
{
    setWindowTitle(QStringLiteral("NUBRIK Widget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    winId(); // the native window, so the desktop hints are there before it is first shown
    DesktopWindowState::markAsDesktopWidget(windowHandle());
    // Screens come and go (a laptop leaves its dock): keep the widget on one that shows it.
    connect(qApp, &QGuiApplication::screenRemoved, this, &WidgetWindow::moveToPlace);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &WidgetWindow::moveToPlace);
    refresh();
}

void WidgetWindow::setSnapshot(const std::optional<WidgetSnapshot>& newSnapshot)
{
    snapshot = newSnapshot;
    refresh();
}

void WidgetWindow::setWidgetSize(WidgetSize newSize)
{
    chosenSize = newSize;
    if (keepsPlace)
        WidgetPlacement::saveSize(chosenSize);
    refresh();
    // Starts from chosenPosition, not from where the window stands now, so a push inwards does not
    // stick. On a free area 1920 wide, a small widget put at x = 1700 moves to 1556 when it
    // becomes large and returns to 1700 when small again.
    moveToPlace();
}

void WidgetWindow::showInPlace()
{
    moveToPlace();
    show();
    raise();
}

void WidgetWindow::refresh()
{
    face = WidgetFace::of(chosenSize, snapshot);
    const QSize pixels = widgetSizePixels(chosenSize);
    // A new snapshot at an unchanged size skips this block and only repaints; size and mask change
    // together.
    if (size() != pixels) {
        setFixedSize(pixels);
        // Without a compositor the corners outside the card would show black.
        setMask(roundedMask(pixels));
    }
    update();
}

void WidgetWindow::moveToPlace()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    // With no screen at all the widget stays where it is until a later call finds one.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    move(WidgetPlacement::place(chosenPosition, widgetSizePixels(chosenSize), screens, primary->availableGeometry()));
}

std::unique_ptr<QMenu> WidgetWindow::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The group makes the checked sizes exclusive and belongs to the menu, so it is deleted with
    // it.
    auto* sizes = new QActionGroup(menu.get());
    for (const WidgetSize choice : allCases<WidgetSize>()) {
        QAction* action = menu->addAction(widgetSizeLabel(choice), this, [this, choice] { setWidgetSize(choice); });
        action->setCheckable(true);
        action->setChecked(choice == chosenSize);
        sizes->addAction(action);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("NUBRIK öffnen"), this, [this] { open(WidgetFace::appLink(), QCursor::pos()); });
    menu->addAction(QStringLiteral("Widget schließen"), this, &WidgetWindow::closeRequested);
    return menu;
}

void WidgetWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode overwrites the old pixels with transparency; painting transparent in SourceOver
    // would leave them as they were. The card itself needs SourceOver again to blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Taken from the paint itself, so a click is matched against the rows on display even if
    // refresh() has already set a newer face.
    targets = WidgetPainter::paint(painter, face);
    painted = face;
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates, because the window moves under the pointer during a drag and local ones
    // would shift with it.
    pressedAt = event->globalPosition();
    pressedWindowAt = pos();
    dragging = false;
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = (event->globalPosition() - *pressedAt).toPoint();
    // With a start distance of 10, a move by (6, 4) is still a click and one by (6, 5) a drag.
    // Once set, dragging stays on even if the pointer comes back, so the release opens no link.
    if (!dragging && moved.manhattanLength() > QApplication::startDragDistance())
        dragging = true;
    if (dragging)
        move(pressedWindowAt + moved);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt)
        return;
    pressedAt.reset();
    if (dragging) {
        dragging = false;
        // Remembered without keepsPlace too, so the preview stays where it was dragged for as long
        // as it runs; only the saving is skipped.
        chosenPosition = pos();
        if (keepsPlace)
            WidgetPlacement::savePosition(pos());
        return;
    }
    // The lookup takes the position within the window, as the card is painted from (0, 0); the
    // tooltip needs the global one.
    open(WidgetPainter::linkAt(targets, event->position()), event->globalPosition().toPoint());
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() blocks until the menu closes, and the temporary pointer keeps the menu alive until
    // then.
    makeMenu()->exec(event->globalPos());
}

void WidgetWindow::open(const QUrl& link, QPoint globalPosition)
{
    if (!opener(link))
        QToolTip::showText(globalPosition,
                           QStringLiteral("NUBRIK wurde nicht gefunden: weder neben nubrik-widget noch im Suchpfad."),
                           this);
}
