/*
 * Paints a menu button from a stored drawing while it is at rest and leaves its other states to
 * QToolButton. The cache key joins values of the style option with a serial that each change event
 * renews, so a change the option does not carry still leads to a fresh drawing.
 */
#include "ChevronButton.h"

#include "ui/PaintCache.h"
#include "ui/Symbols.h"

#include <QStylePainter>
#include <QStyleOptionToolButton>

namespace {
// Counts across all buttons, so neither two buttons nor two looks of one button share a number.
quint64 nextLookSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

bool atRest(const QStyleOptionToolButton& option)
{
    constexpr QStyle::State kLively = QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On
                                      | QStyle::State_HasFocus;
    return (option.state & QStyle::State_Enabled) && !(option.state & kLively) && option.text.isEmpty();
}
}

ChevronButton::ChevronButton(QMenu* menu, const QColor& color, QWidget* parent)
    : QToolButton(parent)
    , lookSerial(nextLookSerial())
{
    setIcon(Symbols::icon(u"chevron.down"_symbol, 11, color));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    setMenu(menu);
    setCursor(Qt::PointingHandCursor);
}

void ChevronButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (!atRest(option)) {
        QToolButton::paintEvent(event);
        return;
    }
    // A style painter, as QToolButton paints with: it turns on smooth pixmap scaling.
    QStylePainter painter(this);
    PaintCache::draw(painter, rect(), restingKey(option), [this, &option](QPainter& on) {
        on.setPen(QPen(palette().brush(foregroundRole()), 1));
        on.setFont(font());
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &on, this);
    });
}

void ChevronButton::changeEvent(QEvent* event)
{
    // Renewed before the base class reacts, so repaints that follow already use the new key.
    lookSerial = nextLookSerial();
    QToolButton::changeEvent(event);
}

PaintCache::Key ChevronButton::restingKey(const QStyleOptionToolButton& option) const
{
    // The low value is cut to 32 bits so that it cannot spill into the high half. Style 2 with
    // arrow 1 gives 2 << 16 | 1 = 131073 as the high value.
    const auto pair = [](quint64 high, quint64 low) { return high << 32 | (low & 0xffffffff); };
    return {quintptr(&staticMetaObject), lookSerial, quint64(option.icon.cacheKey()),
            pair(quint64(option.state), quint64(option.features)),
            pair(quint64(option.toolButtonStyle) << 16 | quint64(option.arrowType), quint64(option.iconSize.width())),
            quint64(option.iconSize.height())};
}
