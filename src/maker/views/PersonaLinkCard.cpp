/*
 * Paints a link as a card that rises under the pointer and opens its address on a click. Layout
 * asks heightForWidth, which wraps the subtitle with subLines; paintEvent wraps it again at the
 * same textWidth, so the painted lines match the reserved height. Hovering goes through
 * setHovered, which runs the rise animation; the animation writes the lift property, and setLift
 * stores the value and repaints. Colours come from PersonaLook, while texts, symbols and lift
 * measures come from PersonaPageModel.
 */
#include "PersonaLinkCard.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/PillPainter.h"
#include "core/Text.h"
#include "maker/PersonaLook.h"
#include "maker/PersonaPageModel.h"
#include "platform/DesktopOpener.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace {
constexpr qreal kPad = 14, kTile = 34, kTileRadius = 9, kSymbol = 16, kGap = 12, kTitleGap = 6, kLineGap = 3;
constexpr qreal kArrow = 11, kBadgePadX = 5, kBadgePadY = 1, kArrowGap = 8;
constexpr int kMinHeight = 74;

QFont titleFont() { return Brand::font(13.5, QFont::DemiBold); }
QFont subFont() { return Brand::font(11.5); }
QFont badgeFont() { return Brand::mono(9, QFont::Bold); }

// The subtitle in lines of `width`, at most two, the second elided when more would follow.
QStringList subLines(const QString& text, qreal width)
{
    QTextLayout layout(text, subFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A card narrower than its fixed parts yields a width of zero or less, so the layout line
        // gets at least 1.
        line.setLineWidth(qMax(width, 1.0));
        if (lines.size() == 1) {
            // The second line takes the whole rest of the text, not just what the layout put on
            // it, so that elidedText can tell whether more follows and add the dots.
            lines << QFontMetricsF(subFont()).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // The layout counts the space at the break as part of the line; trimming drops it.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
}

// The animation finds its target by the name "lift", which has to match the Q_PROPERTY in the
// class.
PersonaLinkCard::PersonaLinkCard(const Persona::Link& link, QWidget* parent)
    : QAbstractButton(parent)
    , card(link)
    , rise(this, "lift")
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(link.title);
    setToolTip(Text::verbatim(link.sub));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rise.setDuration(PersonaPageModel::kLiftMs);
    rise.setEasingCurve(QEasingCurve::OutCubic);
    connect(this, &QAbstractButton::clicked, this, [this] { DesktopOpener::open(PersonaPageModel::address(card)); });
}

void PersonaLinkCard::setLift(qreal value)
{
    raised = value;
    update();
}

qreal PersonaLinkCard::textWidth(qreal width) const
{
    // What remains beside padding, tile and arrow: a width of 230 leaves 230 - 28 - 34 - 12 - 8 -
    // 11 = 137. Narrow cards can make it negative, which subLines allows for.
    return width - 2 * kPad - kTile - kGap - kArrowGap - kArrow;
}

qreal PersonaLinkCard::subHeight(qreal width) const
{
    return subLines(card.sub, textWidth(width)).size() * QFontMetricsF(subFont()).lineSpacing();
}

// The card keeps kLift free above itself, so lifting never leaves its own rectangle.
int PersonaLinkCard::heightForWidth(int width) const
{
    const qreal text = QFontMetricsF(titleFont()).height() + kLineGap + subHeight(width);
    // The text block counts only once it is higher than the 34 of the tile. With 28 of padding,
    // the card grows past kMinHeight when the text needs more than 46.
    const qreal content = 2 * kPad + qMax(kTile, text);
    return int(std::ceil(qMax<qreal>(kMinHeight, content) + PersonaPageModel::kLift));
}

QSize PersonaLinkCard::sizeHint() const
{
    return QSize(PersonaPageModel::kMinColumn, heightForWidth(PersonaPageModel::kMinColumn));
}

void PersonaLinkCard::paintEvent(QPaintEvent*)
{
    const PersonaLook::LinkCard look = PersonaLook::linkCard(card.highlight, hovered);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At rest the box starts kLift below the widget's top, and fully raised it starts at 0. Its
    // height stays the same, so rising moves the card without stretching it and needs no new
    // layout.
    const QRectF box(0, PersonaPageModel::kLift - raised, width(), height() - PersonaPageModel::kLift);
    BrandCard::paint(p, box, look.outlined);

    const QRectF tile(box.left() + kPad, box.top() + kPad, kTile, kTile);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, kTileRadius, kTileRadius);
    p.fillPath(tileShape, look.tile);
    const QRectF symbol(tile.center() - QPointF(kSymbol / 2, kSymbol / 2), QSizeF(kSymbol, kSymbol));
    p.drawImage(symbol, Symbols::image(card.symbol, kSymbol, look.symbol, devicePixelRatioF(), 2.2));

    const qreal left = tile.right() + kGap;
    const qreal room = textWidth(width());
    const QString badge = PersonaPageModel::badge(card);
    const QFontMetricsF badgeMetrics(badgeFont());
    const QSizeF badgeSize = badge.isEmpty() ? QSizeF()
                                             : QSizeF(badgeMetrics.horizontalAdvance(badge) + 2 * kBadgePadX,
                                                      badgeMetrics.height() + 2 * kBadgePadY);
    const QFontMetricsF title(titleFont());
    // The badge's width and gap are taken off first, so a long title is elided and the badge keeps
    // its full size.
    const qreal titleRoom = badge.isEmpty() ? room : room - kTitleGap - badgeSize.width();
    const QString titleText = title.elidedText(card.title, Qt::ElideRight, titleRoom);
    p.setFont(titleFont());
    p.setPen(Brand::text);
    const QRectF titleBox(left, box.top() + kPad, title.horizontalAdvance(titleText) + 1, title.height());
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, titleText);
    if (!badge.isEmpty()) {
        // The pill follows the elided title's actual end, not the end of the room, and is centred
        // on the title's height.
        const QRectF pill(QPointF(titleBox.right() + kTitleGap, titleBox.center().y() - badgeSize.height() / 2), badgeSize);
        PillPainter::label(p, pill, Brand::lime, badgeFont(), Brand::onLime, badge);
    }
    p.setFont(subFont());
    p.setPen(Brand::subtle);
    const qreal lineHeight = QFontMetricsF(subFont()).lineSpacing();
    qreal y = titleBox.bottom() + kLineGap;
    for (const QString& line : subLines(card.sub, room)) {
        p.drawText(QRectF(left, y, room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    const QRectF arrow(box.right() - kPad - kArrow, box.top() + kPad + 2, kArrow, kArrow);
    p.drawImage(arrow, Symbols::image(PersonaPageModel::arrowSymbol(card), kArrow, look.arrow, devicePixelRatioF(), 2.6));
}

void PersonaLinkCard::setHovered(bool hover)
{
    // Without this check a repeated event would restart the animation although nothing changed.
    if (hover == hovered)
        return;
    hovered = hover;
    rise.stop();
    // Starting from the current height lets a pointer that leaves halfway bring the card down from
    // there, without a jump to the top first.
    rise.setStartValue(raised);
    rise.setEndValue(hover ? PersonaPageModel::kLift : 0.0);
    rise.start();
    // The hover colours switch at once, while the lift takes its kLiftMs.
    update();
}

void PersonaLinkCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void PersonaLinkCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}
