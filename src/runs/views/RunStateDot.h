#pragma once
#include "runs/BackgroundRuns.h"

class QPainter;

// The 8-point dot of a run's state: a pulsing lime dot while it runs, lime at 60 % when
// finished, red when failed, grey when stopped.
namespace RunStateDot {
constexpr qreal kSize = 8;
void paint(QPainter& painter, const QPointF& center, BackgroundRuns::State state, qint64 msecs);
}
