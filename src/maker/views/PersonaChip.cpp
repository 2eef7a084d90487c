/*
 * Draws a link as a compact capsule and opens its page when clicked. The constructor keeps its own
 * copies of the link and the placement, and builds the address from them only at the click.
 * sizeHint and paintEvent add up the same paddings, fonts and text widths, so a change to one
 * needs the same change in the other. The enter and leave events only flip the hover flag and ask
 * for a repaint, which picks the colours.
 */
#include "PersonaChip.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/PillPainter.h"
#include "core/Text.h"
#include "platform/DesktopOpener.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 9, kPadY = 5, kSpacing = 5, kSymbol = 10, kBadgePad = 4;
const QString kBadge = QStringLiteral("NEU");

QFont titleFont() { return Brand::font(11, QFont::DemiBold); }
QFont badgeFont() { return Brand::mono(8.5, QFont::Bold); }
qreal advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }
qreal badgeWidth() { return advance(badgeFont(), kBadge) + 2 * kBadgePad; }

QColor white(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}
}

PersonaChip::PersonaChip(const Persona::Link& link, const QString& where, QWidget* parent)
    : QAbstractButton(parent)
    , card(link)
    , placement(where)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(link.title);
    setToolTip(Text::verbatim(link.sub));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { DesktopOpener::open(Persona::url(card.path, placement)); });
}

QSize PersonaChip::sizeHint() const
{
    // Padding, symbol and spacing take 2 * 9 + 10 + 5 = 33 before the title's own width is added.
    qreal width = 2 * kPadX + kSymbol + kSpacing + advance(titleFont(), card.title);
    if (card.neu)
        width += kSpacing + badgeWidth();
    const qreal height = QFontMetricsF(titleFont()).height() + 2 * kPadY;
    // Rounded up, as text widths are fractional and rounding down could cut the last glyph or the
    // badge's edge.
    return QSize(qCeil(width), qCeil(height));
}

void PersonaChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = Brand::lime;
    outline.setAlphaF(0.45f);
    PillPainter::ground(p, rect(), QPen(card.highlight ? outline : white(0.08), 1), white(hovered ? 0.09 : 0.05));

    const QColor ink = card.highlight || hovered ? Brand::lime : Brand::muted;
    qreal x = kPadX;
    p.drawImage(QRectF(x, (height() - kSymbol) / 2, kSymbol, kSymbol),
                Symbols::image(card.symbol, kSymbol, ink, devicePixelRatioF(), 2.4));
    x += kSymbol + kSpacing;
    const qreal titleWidth = advance(titleFont(), card.title);
    p.setFont(titleFont());
    p.setPen(ink);
    // The extra 1 is slack against rounding in the text layout; x below moves on by titleWidth
    // without it.
    p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, card.title);
    if (!card.neu)
        return;
    x += titleWidth + kSpacing;
    const qreal badgeHeight = QFontMetricsF(badgeFont()).height();
    const QRectF badge(x, (height() - badgeHeight) / 2, badgeWidth(), badgeHeight);
    PillPainter::label(p, badge, Brand::lime, badgeFont(), Brand::onLime, kBadge);
}

void PersonaChip::enterEvent(QEnterEvent* event)
{
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PersonaChip::leaveEvent(QEvent* event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
