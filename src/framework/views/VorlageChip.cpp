/*
 * A checkable button that draws itself as a capsule, with its colours picked from the checked
 * state alone. `sizeHint` and `paintEvent` share `labelFont`, so the text is measured in the font
 * it is drawn in.
 */
#include "VorlageChip.h"
#include "ui/Brand.h"
#include "ui/views/PillPainter.h"

#include <QPainter>

namespace {
constexpr qreal kPadX = 11, kPadY = 6;

QFont labelFont()
{
    return Brand::font(12, QFont::DemiBold);
}
}

VorlageChip::VorlageChip(const QString& key, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , category(key)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
}

QSize VorlageChip::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounded up so that no fraction of the label is lost: 40.3 plus 22 of padding gives 63.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPadX)), int(std::ceil(metrics.height() + 2 * kPadY)));
}

void VorlageChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    PillPainter::ground(p, rect(), selected ? Qt::NoPen : QPen(Brand::border, 1), selected ? Brand::lime : Brand::card);
    p.setFont(labelFont());
    p.setPen(selected ? Brand::onLime : Brand::muted);
    p.drawText(rect(), Qt::AlignCenter, text());
}
