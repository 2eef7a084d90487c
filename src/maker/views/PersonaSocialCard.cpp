/*
 * Shows a profile's label above its handle on a card and opens the address on a click. sizeHint
 * measures the full texts, but the layout may give less width, so paintEvent elides both lines to
 * the room there is. Both use the same fonts and paddings, which must stay in step.
 */
#include "PersonaSocialCard.h"
#include "ui/Brand.h"
#include "ui/views/BrandCard.h"
#include "maker/MakerSite.h"
#include "maker/PersonaPageModel.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadX = 14, kPadY = 10, kLineGap = 2;

QFont labelFont() { return Brand::font(12.5, QFont::DemiBold); }
QFont handleFont() { return Brand::font(11); }
}

PersonaSocialCard::PersonaSocialCard(const Persona::Social& social, QWidget* parent)
    : QAbstractButton(parent)
    , profile(social)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(social.label);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The address is checked at the click, so a profile without a usable one still shows its
        // card.
        if (const auto address = PersonaPageModel::socialAddress(profile))
            MakerSite::openInBrowser(*address);
    });
}

QSize PersonaSocialCard::sizeHint() const
{
    const QFontMetricsF label(labelFont());
    const QFontMetricsF handle(handleFont());
    const qreal width = qMax(label.horizontalAdvance(profile.label), handle.horizontalAdvance(profile.handle));
    // Rounded up so that fractional font heights don't cut the lower line.
    return QSize(int(std::ceil(width + 2 * kPadX)), int(std::ceil(label.height() + kLineGap + handle.height() + 2 * kPadY)));
}

// Cards share the row equally (its layout ignores their width), so none asks for more than its padding.
QSize PersonaSocialCard::minimumSizeHint() const
{
    // Only the width may shrink, down to 28; the height stays that of sizeHint, as both lines are
    // always drawn.
    return QSize(int(2 * kPadX), sizeHint().height());
}

void PersonaSocialCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    BrandCard::paint(p, QRectF(rect()), false);
    const QFontMetricsF label(labelFont());
    const QFontMetricsF handle(handleFont());
    const qreal room = width() - 2 * kPadX;
    p.setFont(labelFont());
    p.setPen(Brand::text);
    p.drawText(QRectF(kPadX, kPadY, room, label.height()), Qt::AlignLeft | Qt::AlignVCenter,
               label.elidedText(profile.label, Qt::ElideRight, room));
    p.setFont(handleFont());
    p.setPen(Brand::subtle);
    p.drawText(QRectF(kPadX, kPadY + label.height() + kLineGap, room, handle.height()), Qt::AlignLeft | Qt::AlignVCenter,
               handle.elidedText(profile.handle, Qt::ElideRight, room));
}
