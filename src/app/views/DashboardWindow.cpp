/*
 * Assembles the main window from the dashboard view and the menu bar, then restores its last
 * geometry from the shared defaults. Closing and hiding both write the geometry back through
 * saveGeometryNow().
 */
#include "DashboardWindow.h"
#include "app/AppMenu.h"
#include "app/views/AppActions.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandWindow.h"
#include "app/views/MenuBuilder.h"
#include "core/Defaults.h"
#include "dashboard/views/DashboardView.h"
#include "sessions/Store.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace {
const Defaults::Key kGeometry{"NubrikDashboard", Defaults::Type::Data, QByteArray()};
}

DashboardWindow::DashboardWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("NUBRIK"));
    BrandStyle::applyRoot(this);
    setCentralWidget(new DashboardView(Store::shared()));
    MenuBuilder::fill(menuBar(), AppMenu::mainMenu(AppMenu::personaLinks(QStringLiteral("hilfe-menue"))),
                      AppActions::perform);
    // restoreGeometry() returns false for data it cannot use, including the empty default, and
    // only then is the window placed at its initial size.
    if (restoreGeometry(Defaults::shared().dataValue(kGeometry)))
        return;
    BrandWindow::placeOnScreen(this, {1000, 640});
}

void DashboardWindow::saveGeometryNow() const
{
    Defaults::shared().set(kGeometry, saveGeometry());
}

void DashboardWindow::closeEvent(QCloseEvent* event)
{
    saveGeometryNow();
    QMainWindow::closeEvent(event);
}

// Hiding the window directly sends no close event, so the geometry is saved here as well.
void DashboardWindow::hideEvent(QHideEvent* event)
{
    saveGeometryNow();
    QMainWindow::hideEvent(event);
}
