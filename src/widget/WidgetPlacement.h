#pragma once
#include "core/Defaults.h"
#include "widget/WidgetSize.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

// Where the desktop widget stands and how large it is, kept in the settings "widgetSize"
// (default medium) and "widgetPosition" (its top left corner as "x,y"; unset until the
// user first moves it). A place that no screen shows any more falls back to the corner.
namespace WidgetPlacement {
extern const Defaults::Key kSize;
extern const Defaults::Key kPosition;

// The saved size; medium when none or an unknown one is stored.
WidgetSize savedSize();
void saveSize(WidgetSize size);
// The saved top left corner; nothing when none or no "x,y" of whole numbers is stored.
std::optional<QPoint> savedPosition();
void savePosition(QPoint position);

// The default place: the top right corner of `available` (the primary screen's free area), 24 px in.
QPoint corner(QSize size, const QRect& available);
// Where a widget of `size` stands: at `saved`, moved just enough to lie wholly inside the
// free area of the screen that shows most of it; at the corner of `primary` when `saved`
// is unset or no screen shows any of it.
QPoint place(std::optional<QPoint> saved, QSize size, const QList<QRect>& screens, const QRect& primary);
}
