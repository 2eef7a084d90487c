#pragma once
#include <QSize>
#include <QString>
#include <QWidget>

// A top-level window in the brand's look that holds one view edge to edge, opened in the
// middle of the primary screen.
namespace BrandWindow {
QWidget* make(const QString& title, QWidget* view, QSize size, Qt::WindowFlags flags = Qt::Window);
}
