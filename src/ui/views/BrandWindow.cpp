#include "BrandWindow.h"
#include "BrandStyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

QWidget* BrandWindow::make(const QString& title, QWidget* view, QSize size, Qt::WindowFlags flags)
{
    auto* window = new QWidget(nullptr, flags);
    window->setWindowTitle(title);
    BrandStyle::applyRoot(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    return window;
}
