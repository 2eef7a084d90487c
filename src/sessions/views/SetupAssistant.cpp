#include "SetupAssistant.h"
#include "SetupView.h"
#include "app/views/AppActions.h"
#include "app/views/BrandStyle.h"
#include "sessions/SetupModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* makeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Einrichtung"));
    BrandStyle::applyRoot(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new SetupView;
    QObject::connect(view, &SetupView::finished, window, &QWidget::close);
    layout->addWidget(view);
    window->resize(660, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    return window;
}
}

void SetupAssistant::show(std::optional<Agent> missing)
{
    SetupModel::shared().prepareShow(missing);
    QPointer<QWidget>& window = stored();
    if (!window)
        window = makeWindow();
    AppActions::bringToFront(window);
}

QWidget* SetupAssistant::window()
{
    return stored().data();
}
