/*
 * Puts a symbol before the primary button's label and opens a chat on a click. labelSize() and
 * paintLabel() use the same symbol size and gap, so the room reserved matches what is drawn.
 */
#include "PersonaChatButton.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "maker/Persona.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kSpacing = 7;
const QString kSymbol = u"message"_symbol;
}

PersonaChatButton::PersonaChatButton(QWidget* parent)
    : BrandPrimaryButton(QStringLiteral("Frage per WhatsApp an Jorin"), parent)
{
    // The greeting is fetched at each click, not when the button is made.
    connect(this, &QPushButton::clicked, this, [] { Persona::whatsapp(Persona::chatGreeting()); });
}

qreal PersonaChatButton::symbolSize() const
{
    // The symbol grows with the font: a height of 16 gives 13.6, rounded to 14.
    return std::round(QFontMetricsF(font()).height() * 0.85);
}

QSizeF PersonaChatButton::labelSize() const
{
    const QSizeF text = BrandPrimaryButton::labelSize();
    return {symbolSize() + kSpacing + text.width(), text.height()};
}

void PersonaChatButton::paintLabel(QPainter& painter, const QRectF& box) const
{
    const QSizeF whole = labelSize();
    const qreal side = symbolSize();
    // Centres symbol and text as one group: 14 + 7 + 180 = 201 in a box 241 wide starts 20 from
    // its left.
    const qreal left = box.left() + (box.width() - whole.width()) / 2;
    painter.drawImage(QRectF(left, box.center().y() - side / 2, side, side),
                      Symbols::image(kSymbol, side, Brand::onLime, devicePixelRatioF()));
    painter.drawText(QRectF(left + side + kSpacing, box.top(), whole.width() - side - kSpacing, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
