#pragma once
#include "ui/SidebarItem.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>
#include <utility>

// The pure rules of the sidebar click test: which heights it clicks, and the texts of its
// files and of the sweep's line. Heights count in points from the top of the window's content.
namespace ClickTestRules {
inline const QString kHeading = QStringLiteral("Höhe von oben (pt) -> Auswahl\n");
inline const QString kDialogMarker = QStringLiteral(" (Dialog geöffnet)");
// What a click that selected nothing logs.
inline const QString kNothing = QStringLiteral("\u2013");
inline const QString kScreenFile = QStringLiteral("screen.png");
inline const QString kFrameFile = QStringLiteral("frame.txt");
inline const QString kClicksFile = QStringLiteral("klicks.txt");

// The row scan's heights: every 6 points from 20 up to contentHeight − 10, leaving out 312 to 338.
QList<int> rowHeights(int contentHeight);
// The section sweep's heights: every 5 points from 60 up to contentHeight − 60.
QList<int> sweepHeights(int contentHeight);

// The destination's case name, with the project id (upper-case UUID) or the quoted session
// id in parentheses; the en dash when nothing is selected.
QString destinationText(const std::optional<SidebarItem>& item);
QString caseName(SidebarItem::Kind kind);

// One line of "klicks.txt": the height right-aligned in four places and the destination,
// after the marker when the click opened a dialog.
QString clickLine(int height, const std::optional<SidebarItem>& item, bool dialogOpened);

// "frame.txt": left, top, width, height and content height, truncated, without a line end.
QString frameText(const QRectF& frame, double contentHeight);

// The sweep's line: how often each setting was toggled, "[:]" when none was.
QString sweepLine(const QList<std::pair<QString, int>>& counts);
}
