/*
 * Keeps one hash of preview windows by project id: show() fills it, and the application's quit
 * signal empties it through releaseAll().
 */
#include "PreviewWindow.h"
#include "PreviewView.h"
#include "ui/views/BrandWindow.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace {
constexpr QSize kSize(1240, 820);

QHash<QUuid, QPointer<QWidget>>& windows()
{
    static QHash<QUuid, QPointer<QWidget>> open;
    return open;
}
}

void PreviewWindow::show(const Project& project)
{
    // Once per filled map: the pages must go while the engine still runs, before it releases
    // their profiles.
    if (windows().isEmpty())
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &PreviewWindow::releaseAll);
    QPointer<QWidget>& window = windows()[project.id];
    // A QPointer reads as null once its widget is deleted, so this builds a window for a new id
    // and for a destroyed one.
    if (!window)
        window = BrandWindow::make(PreviewWindowModel::title(project), new PreviewView(project.id), kSize);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* PreviewWindow::window(const QUuid& projectID)
{
    // value() adds no entry for an unknown id, as operator[] would.
    return windows().value(projectID).data();
}

void PreviewWindow::releaseAll()
{
    for (const QPointer<QWidget>& window : std::as_const(windows()))
        delete window.data();
    windows().clear();
}
