/*
 * Draws one step of the wizard as a bar with a label below it. setChip() stores the chip's state
 * and passes text and enabling on to the button base; font, colours and bar are then derived from
 * that stored state whenever they are needed.
 */
#include "WizardStepChip.h"
#include "ui/Brand.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kBar = 3;
constexpr qreal kGap = 5;
constexpr int kMinimumWidth = 40;
}

WizardStepChip::WizardStepChip(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WizardStepChip::setChip(const BuilderNav::Chip& chip)
{
    shown = chip;
    setText(chip.text);
    setEnabled(chip.enabled);
    update();
}

QFont WizardStepChip::labelFont() const
{
    return Brand::font(10.5, shown.current ? QFont::Bold : QFont::Normal);
}

QColor WizardStepChip::textColor() const
{
    // The current step is tested first, so it keeps the full text colour even when it is not
    // enabled.
    if (shown.current)
        return Brand::text;
    return shown.enabled ? Brand::muted : Brand::subtle;
}

QSize WizardStepChip::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))), int(std::ceil(kBar + kGap + fm.height())));
}

QSize WizardStepChip::minimumSizeHint() const
{
    // Allows a chip to become narrower than its text, which paintEvent() then cuts with "…".
    return QSize(kMinimumWidth, sizeHint().height());
}

void WizardStepChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, width(), kBar), kBar / 2, kBar / 2);
    p.fillPath(bar, shown.reached ? Brand::lime : Brand::border);
    p.setFont(labelFont());
    p.setPen(textColor());
    // Starts the text 8 below the top edge, the same offset sizeHint() adds to the font height.
    const QRectF box(0, kBar + kGap, width(), height() - kBar - kGap);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QFontMetricsF(labelFont()).elidedText(text(), Qt::ElideRight, width()));
}
