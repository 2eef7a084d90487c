/*
 * Paints a clickable row that selects the persona item in the shared DashboardSelection. The row
 * keeps no active state of its own: a click changes the selection, the selection's changed signal
 * triggers a repaint, and paintEvent asks isActive again. This way it also follows changes made
 * elsewhere. A right click builds a fresh PersonaMenuItems and pops it up.
 */
#include "PersonaSidebarFooter.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/DashboardSelection.h"
#include "maker/Persona.h"
#include "maker/PersonaLook.h"
#include "maker/views/PersonaAvatar.h"
#include "maker/views/PersonaMenuItems.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace {
constexpr qreal kInset = 8, kGap = 10, kAvatar = 30, kChevron = 10, kTagline = 10.5, kLineGap = 1;

QFont nameFont() { return Brand::font(12.5, QFont::DemiBold); }

// The tagline's font: smaller, down to 80 %, until it fits `width`.
QFont taglineFont(qreal width)
{
    QFont font = Brand::font(kTagline);
    // The size runs from 10.5 down to 8.4 in steps of 0.1. The small tolerance keeps the last step
    // in, which summed rounding errors could otherwise skip. When even 8.4 is too wide, the font
    // stays at the smallest size tried and paintEvent elides the text.
    for (qreal size = kTagline; size >= kTagline * 0.8 - 1e-6; size -= 0.1) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(Persona::tagline()) <= width)
            break;
    }
    return font;
}
}

// The selection is held by reference, so it must outlive the row.
PersonaSidebarFooter::PersonaSidebarFooter(DashboardSelection& current, QWidget* parent)
    : QAbstractButton(parent)
    , selection(current)
{
    setObjectName(QStringLiteral("personaFooter"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(Persona::name());
    setToolTip(QStringLiteral("Über Jorin Haldek, Downloads, Add-on und Shop"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this,
            [this] { selection.setItem(SidebarItem(SidebarItem::Kind::persona)); });
    connect(&selection, &DashboardSelection::changed, this, qOverload<>(&QWidget::update));
}

bool PersonaSidebarFooter::isActive() const
{
    return selection.item() == SidebarItem(SidebarItem::Kind::persona);
}

QMenu* PersonaSidebarFooter::contextMenu()
{
    // The placement differs from a click on the row itself, so the opened pages can tell that the
    // menu was used.
    auto* menu = new PersonaMenuItems(QStringLiteral("seitenleiste-menue"), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

QSize PersonaSidebarFooter::sizeHint() const
{
    // The avatar with its inset above and below gives 30 + 16 = 46.
    return QSize(230, int(kAvatar + 2 * kInset));
}

void PersonaSidebarFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PersonaLook::Footer look = PersonaLook::footer(isActive(), hovered);
    // The half pixel puts the 1 wide border on whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look.border, 1));
    p.setBrush(look.fill);
    p.drawRoundedRect(box, 10, 10);

    PersonaAvatar::paint(p, QRectF(kInset, (height() - kAvatar) / 2, kAvatar, kAvatar), true);
    const qreal left = kInset + kAvatar + kGap;
    // At a width of 230 the text starts at 48 and gets 230 - 8 - 10 - 10 - 48 = 154. A very narrow
    // row gives 0 instead of a negative width.
    const qreal textWidth = std::max(0.0, width() - kInset - kChevron - kGap - left);
    const QFont tagline = taglineFont(textWidth);
    const qreal nameHeight = QFontMetricsF(nameFont()).height();
    const QFontMetricsF taglineMetrics(tagline);
    // Name, gap and tagline are centred as one block. The tagline's height depends on the font
    // chosen above, so the font has to be settled first.
    const qreal top = (height() - nameHeight - kLineGap - taglineMetrics.height()) / 2;
    p.setFont(nameFont());
    p.setPen(Brand::text);
    p.drawText(QRectF(left, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont()).elidedText(Persona::name(), Qt::ElideRight, textWidth));
    p.setFont(tagline);
    p.setPen(look.tagline);
    p.drawText(QRectF(left, top + nameHeight + kLineGap, textWidth, taglineMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, taglineMetrics.elidedText(Persona::tagline(), Qt::ElideRight, textWidth));

    const QRectF chevron(width() - kInset - kChevron, (height() - kChevron) / 2, kChevron, kChevron);
    p.drawImage(chevron, Symbols::image(u"chevron.right"_symbol, kChevron, Brand::subtle, devicePixelRatioF(), 2.4));
}

void PersonaSidebarFooter::enterEvent(QEnterEvent* event)
{
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PersonaSidebarFooter::leaveEvent(QEvent* event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PersonaSidebarFooter::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once while the menu stays open, so the menu has to live on the heap and
    // delete itself when closed.
    contextMenu()->popup(event->globalPos());
}
