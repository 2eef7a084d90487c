#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;
class OneLineLabel;
class WrappedLabel;

// Small building blocks of the screens' text, so every screen sets fonts and colours one way.
namespace BrandText {
// A label in `font` and `color`; plain text, never rich text, so outside texts show as typed.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// The same, word-wrapped, for a label a layout asks often for its height (see WrappedLabel).
WrappedLabel* wrappedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// The same on one line, cut short with "…" where its place is narrower (outside texts: names, paths).
OneLineLabel* oneLineLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// The text colour of one widget (labels, buttons), leaving the rest of its palette alone.
void setColor(QWidget* widget, const QColor& color);
// The dimmed colour of secondary text.
QColor secondary();
// A one-line field in `font`, drawn with the card fill, a thin border and rounded corners.
QLineEdit* field(const QString& placeholder, const QFont& font, QWidget* parent = nullptr);
// A small busy indicator for "läuft …" rows.
QProgressBar* busyIndicator(QWidget* parent = nullptr);
}
