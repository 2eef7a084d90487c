/*
 * Paints the daily token bars with grid, labels and legend. setDays() stores the data and asks for
 * a repaint; paintEvent() then has UsageChart compute all positions for the current size and draws
 * them from back to front. The geometry is not kept between paints, so a resized widget needs no
 * extra update.
 */
#include "UsageChartView.h"

#include "ui/Brand.h"
#include "dashboard/UsageChart.h"

#include <QPainter>

namespace {
constexpr int kHeight = 220;
constexpr int kTopPadding = 6;
const QColor kGrid{255, 255, 255, 22};
}

UsageChartView::UsageChartView(QWidget* parent)
    : QWidget(parent)
{
    // The total is 220 + 6 = 226; paintEvent() takes the 6 off again, which leaves the layout 220.
    setFixedHeight(kHeight + kTopPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageChartView::setDays(const QList<DayUsage>& days)
{
    // Callers may pass the same days repeatedly; equal data costs a comparison and no repaint.
    if (days == shown)
        return;
    shown = days;
    update();
}

void UsageChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0, kTopPadding, 0, 0);
    const UsageChart::Layout layout = UsageChart::layout(shown, area);
    painter.setFont(Brand::font(10.5));
    // The grid comes before the bars so that the bars cover its lines.
    for (const UsageChart::Tick& tick : layout.ticks) {
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(layout.plot.left(), tick.y), QPointF(layout.plot.right(), tick.y));
        painter.setPen(Brand::secondary);
        // The label box is 16 tall and centred on its line: for a tick at y = 50 it spans 42 to
        // 58. It ends 8 short of the axis width to keep the text off the plot.
        painter.drawText(QRectF(area.left(), tick.y - 8, UsageChart::kAxisWidth - 8, 16),
                         Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    for (const UsageChart::Bar& bar : layout.bars) {
        painter.fillRect(bar.output, Brand::lime);
        painter.fillRect(bar.input, UsageChart::kInputColor);
        painter.setPen(Brand::secondary);
        painter.drawText(bar.dayLabel, Qt::AlignCenter, bar.day);
    }
    paintLegend(painter, layout.legend);
}

void UsageChartView::paintLegend(QPainter& painter, const QRectF& box) const
{
    // Measures with the font paintEvent() has set, so that must happen before this call.
    const QFontMetricsF metrics(painter.font());
    qreal x = box.left();
    const qreal middle = box.center().y();
    // `x` runs along the row. From x = 40 the dot spans 40 to 48 and the name starts at 52; a name
    // 30 wide puts the next dot at 52 + 30 + 16 = 98.
    for (const auto& [name, color] : {std::pair{UsageChart::kOutputName, Brand::lime},
                                      std::pair{UsageChart::kInputName, UsageChart::kInputColor}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(x + 4, middle), 4, 4);
        x += 12;
        painter.setPen(Brand::secondary);
        // Drawing at a point sets the baseline, so it is moved down by about half the ascent to
        // centre the name on the dot.
        painter.drawText(QPointF(x, middle + metrics.ascent() / 2 - 1), name);
        x += metrics.horizontalAdvance(name) + 16;
    }
}
