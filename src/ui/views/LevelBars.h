#pragma once
#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

// The small five-bar level meter of every dictation control: the bars follow the input level
// while active and rest low otherwise. Other controls paint it into their own face.
class LevelBars : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBarWidth = 2.5;
    static constexpr qreal kGap = 2;
    static constexpr qreal kLowest = 3;

    LevelBars(qreal height, QWidget* parent = nullptr);

    // The five bar heights for `level` 0 … 1 in a meter `height` high.
    static QList<qreal> heights(double level, bool active, qreal height);
    // The meter's width.
    static qreal width();
    // Paints the meter centred vertically in `box`, starting at its left edge.
    static void paint(QPainter& painter, const QRectF& box, double level, bool active, const QColor& color);

    void setLevel(double level, bool active);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal height;
    double level = 0;
    bool active = false;
};
