#pragma once
#include <QList>

class QGridLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small pieces for pages built of nested columns without margins of their own.
namespace BareLayout {
// A column with no margins and the given spacing.
QVBoxLayout* bareColumn(int spacing);
// A plain widget holding `widgets` in a bare column.
QWidget* column(int spacing, const QList<QWidget*>& widgets);
// A bare grid on `owner` whose two columns share the width evenly.
QGridLayout* evenGrid(QWidget* owner, int spacing);
// A plain widget that holds `layout`.
QWidget* holding(QLayout* layout);
// A frameless scroll area holding `content` at its full width and at least the viewport's
// height: it scrolls down only when the viewport is lower than the content's minimum.
QScrollArea* scrollingWhenLow(QWidget* content);
// Gives `owner` one vertical scroll area, always with its bar, holding `content` centred at
// the width it allows.
void fillWithCentredScroll(QWidget* owner, QWidget* content);
}
