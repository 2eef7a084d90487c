#include "UsageScanner.h"
#include "LogPieceQueue.h"
#include "core/AppHome.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// The local days of the scan, as milliseconds since 1970 at each local midnight.
class Window {
public:
    explicit Window(int days)
    {
        const QDate today = QDate::currentDate();
        for (int i = 0; i < days; ++i)
            starts.push_back(today.addDays(1 - days + i).startOfDay().toMSecsSinceEpoch());
        end = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    }

    qint64 first() const { return starts.front(); }
    int size() const { return int(starts.size()); }
    qint64 start(int index) const { return starts[size_t(index)]; }

    // The index of the day holding `ms`, or -1 outside the window.
    int dayOf(qint64 ms) const
    {
        if (ms < starts.front() || ms >= end)
            return -1;
        return int(std::upper_bound(starts.begin(), starts.end(), ms) - starts.begin()) - 1;
    }

private:
    std::vector<qint64> starts;
    qint64 end = 0;
};

struct Counts {
    qint64 input = 0, output = 0, cacheRead = 0, cacheWrite = 0, messages = 0;
};

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

void add(Counts& to, const Counts& from)
{
    to.input = saturatingAdd(to.input, from.input);
    to.output = saturatingAdd(to.output, from.output);
    to.cacheRead = saturatingAdd(to.cacheRead, from.cacheRead);
    to.cacheWrite = saturatingAdd(to.cacheWrite, from.cacheWrite);
    to.messages = saturatingAdd(to.messages, from.messages);
}

// The sums, built from the logs in the order of the folder walk: a message seen before
// under the same message id and request id (in any log) counts once; a line with neither
// id always counts, and a key is remembered even when its day lies outside the window.
// A log's pieces arrive one after the other and count only once all of them were readable.
class Tally {
public:
    explicit Tally(const Window& window) : window(window), days(size_t(window.size())) {}

    void addPiece(LogPieceContent&& piece)
    {
        readable = readable && piece.readable;
        if (readable && pending.empty())
            pending = std::move(piece.lines);
        else if (readable)
            std::move(piece.lines.begin(), piece.lines.end(), std::back_inserter(pending));
        if (!piece.last)
            return;
        if (readable)
            addLog(pending);
        pending.clear();
        readable = true;
    }

    const Counts& day(int index) const { return days[size_t(index)]; }

private:
    void addLog(std::vector<UsageLine>& lines)
    {
        for (UsageLine& line : lines) {
            if (!line.key.empty() && !seen.insert(std::move(line.key)).second)
                continue;
            const int day = window.dayOf(line.at);
            if (day >= 0)
                add(days[size_t(day)], Counts{line.input, line.output, line.cacheRead, line.cacheWrite, 1});
        }
    }

    const Window& window;
    std::vector<Counts> days;
    std::unordered_set<std::string> seen;
    std::vector<UsageLine> pending;  // the current log's lines so far
    bool readable = true;
};

bool isLog(const QString& name)
{
    return name.endsWith(QLatin1String(".jsonl")) && name.size() > 6;
}

// Hands the logs below ~/.claude/projects modified since `since` to the queue in walk order,
// cut into pieces.
void walkRecentLogs(qint64 since, LogPieceQueue& queue)
{
    QDirIterator walk(AppHome::home() + QStringLiteral("/.claude/projects"),
                      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo info = walk.fileInfo();
        if (!isLog(info.fileName()))
            continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid() || modified.toMSecsSinceEpoch() < since)
            continue;
        const QString path = info.filePath();
        qint64 begin = 0;
        for (; begin + UsageScanner::pieceBytes < info.size(); begin += UsageScanner::pieceBytes)
            queue.add(LogPiece{path, begin, begin + UsageScanner::pieceBytes, false});
        queue.add(LogPiece{path, begin, std::numeric_limits<qint64>::max(), true});
    }
    queue.close();
}
}

QList<DayUsage> UsageScanner::scan(int days)
{
    if (days <= 0)
        return {};
    const Window window(days);
    // Pieces are read side by side while the walk goes on; their counts are merged strictly
    // in walk order, so the result is the same as reading the logs one after the other.
    LogPieceQueue queue;
    walkRecentLogs(window.first(), queue);
    Tally tally(window);
    while (std::optional<LogPieceContent> piece = queue.next())
        tally.addPiece(std::move(*piece));

    QList<DayUsage> result;
    for (int i = 0; i < window.size(); ++i) {
        const Counts& c = tally.day(i);
        result.append(DayUsage{QDateTime::fromMSecsSinceEpoch(window.start(i)), c.input, c.output, c.cacheRead,
                               c.cacheWrite, c.messages});
    }
    return result;
}
