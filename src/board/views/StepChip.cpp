/*
 * Paints one chip from the value last given to `setChip`: a symbol at the left edge, centred in
 * height, then the title. `sizeHint` and `paintEvent` share the same measures and font, so a
 * change to one must suit the other.
 */
#include "StepChip.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSymbol = 13;
constexpr int kGap = 5;
constexpr int kPadY = 4;

QFont titleFont()
{
    return Brand::font(12, QFont::Medium);
}
}

StepChip::StepChip(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void StepChip::setChip(const StepBarModel::Chip& chip)
{
    // The bar hands over every chip on each redraw; equal ones stop here without a repaint.
    if (chip == shown)
        return;
    // Only the title affects the size hint, so a new tone or check mark needs a repaint but no new
    // layout.
    const bool resized = chip.title != shown.title;
    shown = chip;
    setText(chip.title);
    setAccessibleName(chip.title);
    if (resized)
        updateGeometry();
    update();
}

QColor StepChip::color(StepBarModel::Tone tone)
{
    switch (tone) {
    case StepBarModel::Tone::lime: return Brand::lime;
    case StepBarModel::Tone::amber: return Brand::amber;
    case StepBarModel::Tone::subtle: return Brand::subtle;
    }
    // Reached only by a value outside the enum's three tones.
    return Brand::subtle;
}

QSize StepChip::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    // A title 40 wide in a font 15 high gives 13 + 5 + 40 + 1 = 59 by 15 + 8 = 23.
    return {kSymbol + kGap + metrics.horizontalAdvance(shown.title) + 1,
            std::max(kSymbol, metrics.height()) + 2 * kPadY};
}

void StepChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = color(shown.tone);
    const QString symbol = shown.done ? u"checkmark.circle.fill"_symbol : u"circle"_symbol;
    const QRect symbolBox(0, (height() - kSymbol) / 2, kSymbol, kSymbol);
    Symbols::icon(symbol, kSymbol, tint).paint(&painter, symbolBox);
    painter.setFont(titleFont());
    painter.setPen(shown.tone == StepBarModel::Tone::subtle ? Brand::muted : Brand::text);
    const QRect textBox = rect().adjusted(kSymbol + kGap, 0, 0, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown.title);
}
