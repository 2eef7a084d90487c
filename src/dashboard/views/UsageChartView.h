#pragma once
#include "sessions/DayUsage.h"

#include <QList>
#include <QWidget>

// The seven-day token chart of the usage page, painted from UsageChart's geometry.
class UsageChartView : public QWidget {
    Q_OBJECT
public:
    explicit UsageChartView(QWidget* parent = nullptr);

    void setDays(const QList<DayUsage>& days);
    const QList<DayUsage>& days() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLegend(QPainter& painter, const QRectF& box) const;

    QList<DayUsage> shown;
};
