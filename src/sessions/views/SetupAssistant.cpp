/*
 * Keeps the setup window in one static guarded pointer and hands the missing agent to SetupModel
 * before the view is built or fronted.
 */
#include "SetupAssistant.h"
#include "SetupView.h"
#include "ui/views/BrandWindow.h"
#include "sessions/SetupModel.h"
#include "ui/views/BringToFront.h"

#include <QPointer>

namespace {
QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* makeWindow()
{
    auto* view = new SetupView;
    QWidget* window = BrandWindow::make(QStringLiteral("Einrichtung"), view, QSize(660, 760));
    QObject::connect(view, &SetupView::finished, window, &QWidget::close);
    return window;
}
}

void SetupAssistant::show(std::optional<Agent> missing)
{
    SetupModel::shared().prepareShow(missing);
    QPointer<QWidget>& window = stored();
    // A QPointer turns null when its widget is destroyed, so the next call builds a new window.
    if (!window)
        window = makeWindow();
    bringToFront(window);
}

QWidget* SetupAssistant::window()
{
    return stored().data();
}
