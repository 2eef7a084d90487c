#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The label of a sidebar row: the symbol in an 18 wide column (lime when the row is selected,
// else subtle), 9 apart from the title in the row's font and colour.
namespace SideLabelStyle {
constexpr qreal kIconColumn = 18;
constexpr qreal kSpacing = 9;
constexpr qreal kIconSize = 14;

// Draws symbol and title into `box`, vertically centred; gives the width used.
qreal paint(QPainter& painter, const QRectF& box, const QString& symbol, const QString& title, bool on,
            const QFont& font, const QColor& color);
}
