/*
 * Takes one StatusPanel at a time through creation, placement, hiding and deletion. The panel's
 * hidden signal leads to panelHidden(), which drops the panel and ends the voice watching that
 * open() began. `closingItself` tells a close() of this class from a closing that came from
 * elsewhere; only the latter starts the timer that toggle() consults.
 */
#include "StatusPopup.h"
#include "widget/VoiceBridge.h"
#include "status/views/StatusPanel.h"
#include "platform/PopupPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {
// Holds the StatusPopup constructed last, whether or not its panel is open, and turns null when
// that object is destroyed.
QPointer<StatusPopup>& live()
{
    static QPointer<StatusPopup> popup;
    return popup;
}
}

StatusPopup::StatusPopup(Store& store, Anchor anchor, QObject* parent)
    : QObject(parent), store(store), anchor(std::move(anchor))
{
    live() = this;
}

StatusPopup::~StatusPopup()
{
    delete current.data();
}

StatusPopup* StatusPopup::shared()
{
    return live();
}

bool StatusPopup::isOpen() const
{
    return current != nullptr;
}

StatusPanel* StatusPopup::panel() const
{
    return current;
}

void StatusPopup::toggle()
{
    if (isOpen()) {
        close();
        return;
    }
    // If the press on the icon closed the panel and the click arrives 80 ms later, 80 < 300 keeps
    // it closed; a click after 400 ms opens it. The timer is invalid until the first outside
    // close.
    if (sinceOutsideClose.isValid() && sinceOutsideClose.elapsed() < kReopenGuardMs)
        return;
    open(anchor ? anchor() : QRect(QCursor::pos(), QSize(1, 1)));
}

void StatusPopup::showAtCursor()
{
    // open() overwrites `current` without looking, so an open panel must be closed first.
    close();
    open(QRect(QCursor::pos(), QSize(1, 1)));
}

void StatusPopup::close()
{
    if (!current)
        return;
    // The flag must be up while close() runs, so that a panelHidden() reached from within it does
    // not start the reopen guard.
    closingItself = true;
    current->close();
    closingItself = false;
}

void StatusPopup::open(const QRect& at)
{
    auto* panel = new StatusPanel(store);
    current = panel;
    placedAt = at;
    panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    connect(&panel->model(), &StatusPanelModel::closeRequested, this, &StatusPopup::close);
    connect(panel, &StatusPanel::hidden, this, &StatusPopup::panelHidden);
    panel->installEventFilter(this);
    panel->adjustSize();
    place();
    panel->show();
    panel->raise();
    panel->activateWindow();
    panel->ideaField()->setFocus(Qt::PopupFocusReason);
    VoiceBridge::shared().setWatching(true);
}

// Beside the icon, wholly on its screen; again whenever the panel's height changes.
void StatusPopup::place()
{
    QScreen* screen = QGuiApplication::screenAt(placedAt.center());
    // An anchor whose centre lies on no screen falls back to the primary one.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !current)
        return;
    current->move(PopupPlacement::place(placedAt, current->size(), screen->availableGeometry()));
}

bool StatusPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == current && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void StatusPopup::panelHidden()
{
    VoiceBridge::shared().setWatching(false);
    if (!closingItself)
        sinceOutsideClose.start();
    // This slot runs inside a signal of the panel itself, so deletion waits for the event loop.
    if (current)
        current->deleteLater();
    current = nullptr;
}
