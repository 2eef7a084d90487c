#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// Small building blocks of the screens' text, so every screen sets fonts and colours one way.
namespace BrandText {
// A label in `font` and `color`; plain text, never rich text, so outside texts show as typed.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// The text colour of one widget (labels, buttons), leaving the rest of its palette alone.
void setColor(QWidget* widget, const QColor& color);
// The dimmed colour of secondary text.
QColor secondary();
// A small busy indicator for "läuft …" rows.
QProgressBar* busyIndicator(QWidget* parent = nullptr);
}
