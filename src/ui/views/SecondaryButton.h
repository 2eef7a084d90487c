#pragma once
#include "ui/Brand.h"

#include <QColor>
#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

// The app's secondary actions: the style's own button with a symbol before its text, the
// symbol drawn at its own size. Regular beside a view's actions (symbol 14, text 13), compact
// in dense rows such as a page's action row or a box's header (symbol 13, text 12).
namespace SecondaryButton {
enum class Size { regular, compact };

QPushButton* make(const QString& text, const QString& symbol, Size size = Size::regular, QWidget* parent = nullptr);
// Gives a button made elsewhere (a tool button with a menu) the same symbol, text and cursor.
void dress(QAbstractButton* button, const QString& symbol, Size size = Size::regular);
// Replaces the symbol, drawn in `ink`.
void setSymbol(QAbstractButton* button, const QString& symbol, Size size, const QColor& ink = Brand::text);
// Symbol and text in `ink` (a stop in red).
void setInk(QAbstractButton* button, const QString& symbol, Size size, const QColor& ink);
}
