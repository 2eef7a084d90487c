#include "DashboardWindow.h"
#include "app/AppMenu.h"
#include "app/views/AppActions.h"
#include "app/views/BrandStyle.h"
#include "app/views/MenuBuilder.h"
#include "app/views/SheetDialog.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "dashboard/views/DashboardView.h"
#include "dashboard/views/NewSessionSheet.h"
#include "projects/views/NewProjectSheet.h"
#include "sessions/Store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace {
const Defaults::Key kGeometry{"NubrikDashboard", Defaults::Type::Data, QByteArray()};
}

DashboardWindow::DashboardWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("NUBRIK"));
    BrandStyle::applyRoot(this);
    setCentralWidget(new DashboardView);
    MenuBuilder::fill(menuBar(), AppMenu::mainMenu(AppMenu::personaLinks(QStringLiteral("hilfe-menue"))),
                      AppActions::perform);
    connect(&AppEvents::shared(), &AppEvents::newSession, this,
            [this] { SheetDialog::present(new NewSessionSheet(Store::shared()), this); });
    connect(&AppEvents::shared(), &AppEvents::newProject, this, [this] { NewProjectSheet::open(this); });
    if (restoreGeometry(Defaults::shared().dataValue(kGeometry)))
        return;
    resize(1000, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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

void DashboardWindow::hideEvent(QHideEvent* event)
{
    saveGeometryNow();
    QMainWindow::hideEvent(event);
}
