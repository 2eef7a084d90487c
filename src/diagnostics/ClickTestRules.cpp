/*
 * Holds the calculations and text forms of a click test without clicking anything itself. Two
 * functions choose the heights to try, the others turn a destination, a click, a frame or the
 * switch counts into fixed text, with destinationText() feeding clickLine().
 */
#include "ClickTestRules.h"
#include "core/UuidText.h"

namespace {
// The upper limit is included, and a limit below the start gives an empty list. With skipMiddle
// the heights 312 to 338 are left out, both ends included: in steps of 6 from 20, 308 is followed
// by 344.
QList<int> heights(int from, int step, int last, bool skipMiddle)
{
    QList<int> found;
    for (int h = from; h <= last; h += step)
        if (!skipMiddle || h < 312 || h > 338)
            found.append(h);
    return found;
}
}

QList<int> ClickTestRules::rowHeights(int contentHeight)
{
    return heights(20, 6, contentHeight - 10, true);
}

QList<int> ClickTestRules::sweepHeights(int contentHeight)
{
    // Keeps 60 away from both edges: a height of 200 gives 60, 65 and so on up to 140, and
    // anything below 120 gives no heights.
    return heights(60, 5, contentHeight - 60, false);
}

QString ClickTestRules::caseName(SidebarItem::Kind kind)
{
    using Kind = SidebarItem::Kind;
    switch (kind) {
    case Kind::session: return QStringLiteral("session");
    case Kind::project: return QStringLiteral("project");
    case Kind::start: return QStringLiteral("start");
    case Kind::inbox: return QStringLiteral("inbox");
    case Kind::pipeline: return QStringLiteral("pipeline");
    case Kind::templates: return QStringLiteral("templates");
    case Kind::usage: return QStringLiteral("usage");
    case Kind::settings: return QStringLiteral("settings");
    case Kind::persona: return QStringLiteral("persona");
    case Kind::feed: return QStringLiteral("feed");
    case Kind::vorlagen: return QStringLiteral("vorlagen");
    case Kind::funnelhack: return QStringLiteral("funnelhack");
    case Kind::framework: return QStringLiteral("framework");
    case Kind::funnelBuilder: return QStringLiteral("funnelBuilder");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new kind lacks its name.
    return {};
}

QString ClickTestRules::destinationText(const std::optional<SidebarItem>& item)
{
    if (!item)
        return kNothing;
    const QString name = caseName(item->kind());
    switch (item->kind()) {
    case SidebarItem::Kind::project: return name + u'(' + UuidText::upper(item->projectID()) + u')';
    case SidebarItem::Kind::session: return name + QStringLiteral("(\"") + item->sessionID() + QStringLiteral("\")");
    default: return name;
    }
}

QString ClickTestRules::clickLine(int height, const std::optional<SidebarItem>& item, bool dialogOpened)
{
    // Pads the height to four places so the arrows line up: 20 becomes "  20 -> ". The dialog
    // marker goes in front of the finished line.
    const QString line = QString::asprintf("%4d -> ", height) + destinationText(item) + u'\n';
    return dialogOpened ? kDialogMarker + line : line;
}

QString ClickTestRules::frameText(const QRectF& frame, double contentHeight)
{
    const QList<double> numbers{frame.x(), frame.y(), frame.width(), frame.height(), contentHeight};
    QStringList parts;
    for (double number : numbers)
        parts.append(QString::number(qint64(number))); // a cast truncates toward zero
    return parts.join(u' ');
}

QString ClickTestRules::sweepLine(const QList<std::pair<QString, int>>& counts)
{
    // An empty list is written as "[:]", whereas entries look like ["start": 2, "feed": 1], in the
    // order the caller passes them.
    if (counts.isEmpty())
        return QStringLiteral("umgeschaltet: [:]");
    QStringList entries;
    for (const auto& [key, count] : counts)
        entries.append(u'"' + key + QStringLiteral("\": ") + QString::number(count));
    return QStringLiteral("umgeschaltet: [") + entries.join(QStringLiteral(", ")) + u']';
}
