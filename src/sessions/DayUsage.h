#pragma once
#include <QDateTime>

// One day's token usage of Claude Code, summed from its session logs; held in memory only.
struct DayUsage {
    QDateTime day;  // local midnight starting the day
    qint64 input = 0;
    qint64 output = 0;
    qint64 cacheRead = 0;
    qint64 cacheWrite = 0;
    qint64 messages = 0;  // counted log lines

    const QDateTime& id() const { return day; }
    bool operator==(const DayUsage&) const = default;
};
