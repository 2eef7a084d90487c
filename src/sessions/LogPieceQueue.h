#pragma once
#include "LogPiece.h"

#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// Reads log pieces on all cores as soon as they are added and hands their contents back in
// the order they were added, so that counting them is the same as reading one after the other.
class LogPieceQueue {
public:
    LogPieceQueue();
    ~LogPieceQueue();  // waits for the reads still running

    void add(const LogPiece& piece);
    // No more pieces follow.
    void close();
    // The content of the next piece in order, waiting for its read; nothing once all were handed out.
    std::optional<LogPieceContent> next();

private:
    void store(qint64 index, LogPieceContent content);

    std::mutex lock;
    std::condition_variable stored;
    std::deque<std::optional<LogPieceContent>> contents;  // from the next to hand out on
    qint64 added = 0;
    qint64 handedOut = 0;
    bool closed = false;
    QThreadPool readers;
};
