#pragma once
#include "records/SessionState.h"

#include <QColor>
#include <QWidget>

class QPainter;

// The state dot of a live agent session: a circle in the state's colour that pulses (opacity
// 1.0 ↔ 0.35, 0.8 s each way, eased) while the agent works and stands still otherwise. Every
// dot pulses on the one PulseClock. `paint` draws the same dot inside item delegates.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(SessionState state, qreal size, QWidget* parent = nullptr);

    void setState(SessionState state);
    SessionState state() const { return current; }
    // True while the dot moves: working, with animations on.
    bool pulsing() const;
    QSize sizeHint() const override;

    static QColor color(SessionState state);
    // The opacity of a working dot at `msecs` of a steady clock.
    static qreal pulseOpacity(qint64 msecs);
    // How often a pulsing dot is redrawn.
    static constexpr int kFrameMs = 50;
    static void paint(QPainter& painter, const QPointF& center, qreal size, SessionState state, qint64 msecs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SessionState current;
    qreal size;
};
