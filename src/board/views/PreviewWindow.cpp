/*
 * Keeps one placeholder window per project id and brings it to the front on request. The windows
 * have no parent and are found again through a shared hash of weak pointers.
 */
#include "PreviewWindow.h"
#include "app/views/BrandStyle.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QHash<QUuid, QPointer<QWidget>>& windows()
{
    static QHash<QUuid, QPointer<QWidget>> open;
    return open;
}

QWidget* makeWindow(const Project& project)
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Vorschau – %1").arg(project.name));
    BrandStyle::applyRoot(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* text = new QLabel(QStringLiteral("Die Live-Vorschau von „%1“ ist in dieser Version noch nicht verfügbar.")
                                .arg(project.name));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    window->resize(420, 160);
    return window;
}
}

void PreviewWindow::show(const Project& project)
{
    // operator[] adds an empty entry for a new id, and the assignment through this reference fills
    // it. The QPointer turns null when its widget is deleted, so a new window is then built.
    QPointer<QWidget>& window = windows()[project.id];
    if (!window)
        window = makeWindow(project);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* PreviewWindow::window(const QUuid& projectID)
{
    return windows().value(projectID).data();
}
