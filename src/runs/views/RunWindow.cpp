/*
 * Creates the window lazily and finds it again through a QPointer, which turns null if the widget
 * is destroyed, so that a later show builds a new one.
 */
#include "RunWindow.h"
#include "RunsView.h"
#include "runs/RunListModel.h"
#include "runs/RunWindowModel.h"
#include "ui/views/BrandWindow.h"

#include <QPointer>

namespace {
QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* makeWindow()
{
    return BrandWindow::make(QStringLiteral("Agenten-Verlauf"), new RunsView, QSize(860, 620));
}
}

void RunWindow::show(const BackgroundRuns::RunPtr& run)
{
    // Set first, so that a newly built RunsView already starts with this selection.
    RunListModel::shared().setSelected(RunWindowModel::selectionForShow(run));
    QPointer<QWidget>& window = stored();
    if (!window)
        window = makeWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* RunWindow::window()
{
    return stored().data();
}
