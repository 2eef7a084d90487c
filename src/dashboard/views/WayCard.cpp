/*
 * Builds a clickable card from a button that has no look of its own. The constructor stacks a
 * symbol, a title and a text as labels, and paintEvent() draws the rounded background and border
 * beneath them. The labels let the mouse through, so the button underneath gets clicks anywhere on
 * the card.
 */
#include "WayCard.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 14;
}

WayCard::WayCard(const QString& symbol, const QString& title, const QString& text, QWidget* parent)
    : QAbstractButton(parent), heading(title)
{
    setObjectName(QStringLiteral("wayCard"));
    // The button's own text is never set, so screen readers need the title given to them here.
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(150);
    // Ignored across: the three cards share the row's width evenly, whatever their texts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto* icon = new QLabel;
    icon->setFixedHeight(30);
    icon->setPixmap(Symbols::icon(symbol, 24, Brand::lime).pixmap(24, 24));
    column->addWidget(icon);
    // This local label hides the member `heading`, the plain string that title() returns.
    auto* heading = BrandText::label(title, Brand::font(17, QFont::Bold), Brand::text);
    // A narrow window wraps the title rather than cutting it.
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* body = BrandText::label(text, Brand::font(12.5), BrandText::secondary());
    body->setWordWrap(true);
    column->addWidget(body);
    // Takes up spare height, so the content stays at the top when the card is taller than it
    // needs.
    column->addStretch();
    // Must follow the addWidget() calls: the labels are created without a parent and become
    // children of the card there. A label added later would swallow clicks.
    for (QLabel* label : findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WayCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is 1 wide and centred on the path. On a card 200 wide the path runs from 0.5 to
    // 199.5, so the border fills whole pixels and is not cut at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, Brand::card);
    painter.setPen(QPen(Brand::border, 1));
    painter.drawPath(shape);
}
