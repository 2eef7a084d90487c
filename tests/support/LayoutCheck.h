#pragma once
#include <QStringList>

class QWidget;

// Walks the visible widget tree under a shown window and names every child that its parent
// cuts off, that overlaps a sibling placed by the same layout, or whose content does not fit
// it. Rules for what may legitimately do so:
//   - content of a scroll area's viewport may be larger than the viewport (it scrolls), but not
//     wider where the area never scrolls sideways;
//   - widgets placed by hand (in no layout), and siblings a stacked layout or one grid cell
//     holds together, are overlays and may overlap;
//   - hidden widgets (a stacked widget's other pages, collapsed parts) are not looked at;
//   - a label whose text carries "…" is elided by design; a widget whose size policy ignores
//     its size hint in a direction may be squeezed in that direction; scroll areas and Qt's
//     inner parts of a control ("qt_…") are not measured against their hints.
// Otherwise a widget needs what a layout promises it: its explicit minimum, else its minimum
// size hint (its size hint when it may not shrink), and, unless a layout places its content,
// its height for its width.
namespace LayoutCheck {
// One line per problem: the widget's path from `root`, then what is wrong with it.
QStringList problems(const QWidget* root);
// Lets posted layout requests and zero timers run until the tree stands still.
void settle();
}
