#pragma once
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class QPushButton;

// A button drawn as its text alone (and an optional symbol): the whole padded rectangle clicks.
namespace PlainButton {
QPushButton* make(const QString& text, const QFont& font, const QColor& color, const QMargins& padding = {},
                  const QString& symbol = {});
}
