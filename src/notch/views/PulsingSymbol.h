#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

// A symbol that pulses on the one PulseClock: its opacity runs 1.0 → `dimmest` → 1.0, each way
// `halfPeriodMs`, eased; it stands still at full opacity when motion is off.
class PulsingSymbol : public QWidget {
    Q_OBJECT
public:
    PulsingSymbol(const QString& symbol, qreal size, const QColor& color, qint64 halfPeriodMs, qreal dimmest,
                  QWidget* parent = nullptr);

    // The opacity it draws with now.
    qreal shownOpacity() const;
    QSize sizeHint() const override { return picture.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture;
    qint64 halfPeriodMs;
    qreal dimmest;
};
