/*
 * Turns a stored position and size into a window position that is visible on the current screens,
 * and keeps both values in Defaults::shared(). place() picks the screen with the largest overlap
 * and inside() clamps the widget to it; corner() serves when nothing overlaps. The geometry works
 * only on rectangles the caller hands in.
 */
#include "WidgetPlacement.h"

#include <QLocale>

namespace {
constexpr int kInset = 24;

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect shared = a.intersected(b);
    // Widened before the multiplication, so the area is not computed in int.
    return shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
}

// `widget` moved into `area` (its top left edge first when it is larger).
QPoint inside(const QRect& widget, const QRect& area)
{
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 1919 a widget 364
    // wide at 1800 gets min(1800, 1556) = 1556. The max comes last, so a widget too wide for the
    // area starts at its left edge.
    const int x = std::max(area.left(), std::min(widget.left(), area.right() + 1 - widget.width()));
    const int y = std::max(area.top(), std::min(widget.top(), area.bottom() + 1 - widget.height()));
    return {x, y};
}
}

const Defaults::Key WidgetPlacement::kSize{"widgetSize", Defaults::Type::String, QStringLiteral("medium")};
const Defaults::Key WidgetPlacement::kPosition{"widgetPosition", Defaults::Type::String, QString()};

WidgetSize WidgetPlacement::savedSize()
{
    return fromRaw<WidgetSize>(Defaults::shared().stringValue(kSize)).value_or(WidgetSize::medium);
}

void WidgetPlacement::saveSize(WidgetSize size)
{
    Defaults::shared().set(kSize, rawValue(size));
}

std::optional<QPoint> WidgetPlacement::savedPosition()
{
    const QStringList parts = Defaults::shared().stringValue(kPosition).split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = QLocale::c().toInt(parts[0], &xOk);
    const int y = QLocale::c().toInt(parts[1], &yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(x, y);
}

void WidgetPlacement::savePosition(QPoint position)
{
    // Plain %1 writes digits without group separators in any locale, so savedPosition() can read
    // them back with the C locale.
    Defaults::shared().set(kPosition, QStringLiteral("%1,%2").arg(position.x()).arg(position.y()));
}

QPoint WidgetPlacement::corner(QSize size, const QRect& available)
{
    return {available.right() + 1 - kInset - size.width(), available.top() + kInset};
}

QPoint WidgetPlacement::place(std::optional<QPoint> saved, QSize size, const QList<QRect>& screens,
                              const QRect& primary)
{
    if (saved) {
        const QRect widget(*saved, size);
        const QRect* best = nullptr;
        // The comparison starts at 0 and is strict: a screen without a shared pixel never wins,
        // and on a tie the earlier one stays.
        for (const QRect& screen : screens)
            if (overlap(widget, screen) > (best ? overlap(widget, *best) : 0))
                best = &screen;
        if (best)
            return inside(widget, *best);
    }
    return corner(size, primary);
}
