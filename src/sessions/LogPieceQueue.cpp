/*
 * Reads log pieces on a thread pool and hands their contents out in the order they were added,
 * whichever finishes first. Adding reserves a slot, a reader fills it, and the consumer waits for
 * the front one. Closing has to follow the last add, or a consumer that emptied the queue waits
 * on.
 */
#include "LogPieceQueue.h"
#include "LogPieceReader.h"

#include <QThread>
#include <algorithm>

// While pieces are still being added, one core is left to the thread that finds them.
LogPieceQueue::LogPieceQueue()
{
    readers.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

LogPieceQueue::~LogPieceQueue()
{
    // Running readers still use the members, which therefore have to outlive them.
    readers.waitForDone();
}

void LogPieceQueue::add(const LogPiece& piece)
{
    qint64 index = 0;
    {
        const std::lock_guard guard(lock);
        index = added++;
        contents.emplace_back();
    }
    readers.start([this, index, piece] { store(index, LogPieceReader::read(piece)); });
}

void LogPieceQueue::close()
{
    readers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    {
        const std::lock_guard guard(lock);
        closed = true;
    }
    stored.notify_all();
}

std::optional<LogPieceContent> LogPieceQueue::next()
{
    std::unique_lock guard(lock);
    stored.wait(guard, [this] { return contents.empty() ? closed : contents.front().has_value(); });
    if (contents.empty())
        return std::nullopt;
    // The wait above leaves the front filled.
    LogPieceContent content = std::move(*contents.front());
    contents.pop_front();
    ++handedOut;
    return content;
}

void LogPieceQueue::store(qint64 index, LogPieceContent content)
{
    bool first = false;
    {
        const std::lock_guard guard(lock);
        // Slots move up as contents leave: after 3 handed out, index 5 is at position 2.
        contents[size_t(index - handedOut)] = std::move(content);
        first = index == handedOut;
    }
    if (first)
        stored.notify_all();
}
