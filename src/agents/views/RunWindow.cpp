/*
 * Manages one shared top-level window for the run history, built on the first show and reused
 * afterwards. The selection travels through the shared RunListModel, not through the window.
 */
#include "RunWindow.h"
#include "RunsView.h"
#include "agents/RunListModel.h"
#include "agents/RunWindowModel.h"
#include "app/views/BrandStyle.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<QWidget>& stored()
{
    // The window has no parent to own it; QPointer turns null if it is destroyed, so the next show
    // builds a new one.
    static QPointer<QWidget> window;
    return window;
}

QWidget* makeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Agenten-Verlauf"));
    BrandStyle::applyRoot(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RunsView);
    window->resize(860, 620);
    // For a free area of 1920 by 1080 at the origin, (959, 539) minus (429, 309) puts the corner
    // at (530, 230).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    return window;
}
}

void RunWindow::show(const BackgroundRuns::RunPtr& run)
{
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
