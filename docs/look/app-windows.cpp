// Renders the app shell's look pictures: the dashboard window with "Datei" open, the tray
// menu, the About window and the dialog "Idee festhalten" (see README.md here).
#include "LookApp.h"
#include "app/AppMenu.h"
#include "ui/Brand.h"
#include "app/views/AppActions.h"
#include "ui/views/BrandStyle.h"
#include "app/views/DashboardWindow.h"
#include "app/views/IdeaDialog.h"
#include "app/views/MenuBuilder.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <cstdio>

namespace {
// The widget at twice the size for sharp text, with `menu` drawn open at `menuAt`.
QImage picture(QWidget& widget, QMenu* menu = nullptr, QPoint menuAt = {})
{
    // The size is read only after the posted layout events have run.
    widget.show();
    QApplication::processEvents();
    QSize size = widget.size();
    if (menu) {
        menu->adjustSize();
        // Grows the canvas so that a menu reaching past the widget is not cut off: one 300 high at
        // y 400 makes a 640 high window's picture 700 high.
        size = size.expandedTo(QSize(menuAt.x() + menu->width(), menuAt.y() + menu->height()));
    }
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The menu is drawn straight into the image and never popped up. `menuAt` is in logical units,
    // which the image's ratio of 2 scales.
    if (menu)
        menu->render(&image, menuAt, QRegion(), QWidget::DrawChildren);
    return image;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    ProjectStore::persist = false;
    ProjectStore::shared().addProject(QStringLiteral("Bäckerei Sommer"), look.home() + "/baeckerei", QString());

    DashboardWindow dashboard;
    dashboard.resize(1000, 640);
    // Taken by position, the second entry of the menu bar, so a menu added before it would change
    // the picture.
    QMenu* file = dashboard.menuBar()->actions()[1]->menu();
    dashboard.show();
    QApplication::processEvents();
    // The entry has its final place only once the menu bar is laid out, hence the show and the
    // event pass before it. The point is in the menu bar's coordinates and serves as the window's,
    // which fits a bar at the top left corner.
    const QPoint fileAt = dashboard.menuBar()->actionGeometry(dashboard.menuBar()->actions()[1]).bottomLeft();

    QMenu tray;
    MenuBuilder::fill(&tray, AppMenu::statusMenu(Brand::version(), AppMenu::personaLinks(QStringLiteral("menueleiste"))),
                      AppActions::perform);
    tray.adjustSize();

    // about() is dereferenced below, so the window is opened first.
    AppActions::showAbout();
    IdeaDialog idea(QStringLiteral("Newsletter-Anmeldung im Fußbereich"), std::nullopt);

    // The chain stops at the first file that cannot be written, and the pictures after it are not
    // drawn.
    const bool ok = picture(dashboard, file, fileAt).save(out.filePath(QStringLiteral("dashboard-menu.png")))
                    && picture(tray).save(out.filePath(QStringLiteral("tray-menu.png")))
                    && picture(*AppActions::about()).save(out.filePath(QStringLiteral("about-window.png")))
                    && picture(idea).save(out.filePath(QStringLiteral("idea-dialog.png")));
    if (!ok)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
