/*
 * Keeps the dashboard and the About window and carries out menu items. Both windows sit in static
 * QPointers, are made when first needed and are brought to the front after that. perform turns an
 * item into a window call, an AppEvents signal, a new dashboard selection or a slot call on the
 * focused widget. Quitting runs through onQuit, which AppDelegate replaces at start-up.
 */
#include "AppActions.h"
#include "DashboardWindow.h"
#include "runs/views/RunWindow.h"
#include "ui/views/BrandWindow.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"
#include "maker/PersonaAboutModel.h"
#include "maker/views/PersonaAboutView.h"
#include "platform/DesktopOpener.h"
#include "ui/views/BringToFront.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kSheetDelayMs = 150;

// Returned by reference so openDashboard can fill it; if the window is ever destroyed it reads as
// null and the next opening makes a new one.
QPointer<DashboardWindow>& dashboardWindow()
{
    static QPointer<DashboardWindow> window;
    return window;
}

QPointer<QWidget>& aboutWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// As wide as its view and as high as the view's content.
QWidget* makeAbout()
{
    auto* view = new PersonaAboutView;
    // The height is asked of the finished view, so the view must exist before its window.
    const QSize size(PersonaAboutModel::kWidth, view->fittingHeight());
    QWidget* window = BrandWindow::make(QStringLiteral("Über NUBRIK"), view, size,
                                        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(size);
    return window;
}

void afterOpening(void (AppEvents::*signal)())
{
    AppActions::openDashboard();
    // The dashboard is opened first because a signal sent before it exists would not reach it; the
    // delay lets the window come up before its sheet.
    QTimer::singleShot(kSheetDelayMs, &AppEvents::shared(), [signal] { Q_EMIT(AppEvents::shared().*signal)(); });
}

// The editing items act on the focused text field, whichever kind it is.
void editFocused(const char* slot)
{
    // The slot is looked up by name at run time, so different kinds of text field work without a
    // cast. A widget lacking that slot is left unchanged, and without focus nothing happens.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

void zoom(QWidget* window)
{
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}
}

DashboardWindow* AppActions::dashboard()
{
    return dashboardWindow().data();
}

QWidget* AppActions::about()
{
    return aboutWindow().data();
}

void AppActions::openDashboard(const QString& sessionID)
{
    // Selected before the window is made, so a new dashboard can start on that session's page.
    if (!sessionID.isEmpty())
        DashboardSelection::shared().setItem(SidebarItem::session(sessionID));
    QPointer<DashboardWindow>& window = dashboardWindow();
    if (!window)
        window = new DashboardWindow;
    bringToFront(window);
}

void AppActions::newProject()
{
    // Not openNewProject: AppDelegate connects that signal to this function, and sending it here
    // would go round in a circle.
    afterOpening(&AppEvents::newProject);
}

void AppActions::newSessionPrompt()
{
    afterOpening(&AppEvents::newSession);
}

void AppActions::showAbout()
{
    QPointer<QWidget>& window = aboutWindow();
    if (!window)
        window = makeAbout();
    bringToFront(window);
}

std::function<void()>& AppActions::onQuit()
{
    // Quits without a question until a handler is assigned; AppDelegate's handler asks first while
    // runs are active.
    static std::function<void()> quit = [] { QCoreApplication::quit(); };
    return quit;
}

void AppActions::perform(const AppMenu::Item& item)
{
    using AppMenu::Action;
    // Null when no window of the app is active, hence the tests before closing, minimizing and
    // zooming.
    QWidget* active = QApplication::activeWindow();
    switch (item.action) {
    case Action::none: break;
    case Action::about: showAbout(); break;
    case Action::settings: DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::settings)); break;
    case Action::setup: Q_EMIT AppEvents::shared().openSetupAssistant(QString()); break;
    // The first pair of parentheses fetches the handler, the second calls it.
    case Action::quit: onQuit()(); break;
    case Action::newSession: newSessionPrompt(); break;
    case Action::newProject: newProject(); break;
    case Action::funnel:
        // The draft begins before the dashboard opens, so the window finds it already under way.
        FunnelDraft::shared().begin();
        openDashboard();
        break;
    case Action::openDash: openDashboard(); break;
    case Action::toggleNotch: Q_EMIT AppEvents::shared().toggleNotch(); break;
    case Action::showRuns: RunWindow::show(); break;
    case Action::closeWindow:
        if (active)
            active->close();
        break;
    case Action::undo: editFocused("undo"); break;
    case Action::redo: editFocused("redo"); break;
    case Action::cut: editFocused("cut"); break;
    case Action::copy: editFocused("copy"); break;
    case Action::paste: editFocused("paste"); break;
    case Action::selectAll: editFocused("selectAll"); break;
    case Action::minimize:
        if (active)
            active->showMinimized();
        break;
    case Action::zoom:
        if (active)
            zoom(active);
        break;
    case Action::persona: DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::persona)); break;
    case Action::openFeed: DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::feed)); break;
    // Both kinds carry their target in item.url and leave it to the desktop to open.
    case Action::openUrl:
    case Action::chat: DesktopOpener::open(item.url); break;
    }
}
