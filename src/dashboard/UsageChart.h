#pragma once
#include "sessions/DayUsage.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

// Where the seven-day token chart draws: per day two stacked bars ("Ausgabe" at the bottom,
// "Eingabe" = input plus cache writes on top), the value axis with its round steps and the
// legend. Pure geometry; the widget only paints it.
namespace UsageChart {
inline const QColor kInputColor{142, 148, 155};
inline const QString kOutputName = QStringLiteral("Ausgabe");
inline const QString kInputName = QStringLiteral("Eingabe");

// Room the axis labels, day labels and legend take around the plot.
inline constexpr qreal kAxisWidth = 58;
inline constexpr qreal kDayRow = 20;
inline constexpr qreal kLegendRow = 22;
inline constexpr int kSteps = 4;

struct Bar {
    QString day;       // "dd.MM."
    QRectF dayLabel;   // centred under the slot
    QRectF output;     // empty height when zero
    QRectF input;

    bool operator==(const Bar&) const = default;
};
struct Tick {
    qint64 value;
    qreal y;
    QString label;  // UsageModel::fmt

    bool operator==(const Tick&) const = default;
};
struct Layout {
    QRectF plot;
    QRectF legend;
    QList<Bar> bars;
    QList<Tick> ticks;  // from 0 upwards
};

// The smallest round top (1, 2 or 5 times a power of ten per step) at or above `largest`;
// kSteps for nothing to show.
qint64 axisTop(qint64 largest);
Layout layout(const QList<DayUsage>& days, const QRectF& area);
}
