#include "UsageScanner.h"
#include "UsageLine.h"
#include "Utf8Check.h"
#include "core/AppHome.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Small enough to stay in the core's cache from the copy out of the page cache to the scans.
constexpr qint64 kChunk = 128 << 10;
// A longer line is skipped unread, so a runaway line cannot take the memory; lines that
// carry usage are a few kilobytes.
constexpr qint64 kMaxLine = 16 << 20;
constexpr char kUsageKey[] = "\"usage\"";
constexpr size_t kUsageKeyLength = sizeof kUsageKey - 1;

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

// The next quoted word "usage" in [from, end), or nullptr. With SSE2, sixteen places are
// tested at once for a quote, a "u" and a quote six bytes on before the full comparison.
const char* findUsageKey(const char* from, const char* end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i u = _mm_set1_epi8('u');
    while (end - from >= 16 + qint64(kUsageKeyLength) - 1) {
        const auto at = [from](int offset) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + offset)); };
        const __m128i candidates = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), quote), _mm_cmpeq_epi8(at(1), u)),
                                                 _mm_cmpeq_epi8(at(int(kUsageKeyLength) - 1), quote));
        for (unsigned mask = unsigned(_mm_movemask_epi8(candidates)); mask; mask &= mask - 1) {
            const char* candidate = from + __builtin_ctz(mask);
            if (std::memcmp(candidate, kUsageKey, kUsageKeyLength) == 0)
                return candidate;
        }
        from += 16;
    }
#endif
    return static_cast<const char*>(memmem(from, size_t(end - from), kUsageKey, kUsageKeyLength));
}

// A stretch of one log: the lines that start inside [begin, end). Large logs are cut into
// several pieces so that all cores share them; the last piece reads on to the end of the file.
struct LogPiece {
    QString path;
    qint64 begin = 0;
    qint64 end = 0;
    bool last = true;
};

// What one piece holds: its usage lines in file order, to be counted later in walk order.
struct Entry {
    std::string key;  // message id ":" request id; empty when the line has neither
    int day = -1;     // -1 outside the window
    Counts counts;
};
struct PieceContent {
    bool readable = false;  // read to the end of its lines, and these are valid UTF-8
    bool last = true;       // the log's last piece
    std::vector<Entry> entries;
};

// Room for the unfinished line at its front plus one more chunk; not zero-filled.
class ReadBuffer {
public:
    char* room(qint64 carried)
    {
        if (capacity < carried + kChunk) {
            auto grown = std::make_unique_for_overwrite<char[]>(size_t(std::max(carried + kChunk, capacity * 2)));
            if (carried > 0)
                std::memcpy(grown.get(), bytes.get(), size_t(carried));
            bytes = std::move(grown);
            capacity = std::max(carried + kChunk, capacity * 2);
        }
        return bytes.get();
    }

private:
    std::unique_ptr<char[]> bytes;
    qint64 capacity = 0;
};

class LogReader {
public:
    explicit LogReader(const Window& window) : window(window) {}

    // Reads the piece in chunks and looks at every line that mentions "usage".
    PieceContent read(const LogPiece& piece)
    {
        PieceContent content;
        content.last = piece.last;
        QFile file(piece.path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return content;
        entries = &content.entries;
        const qint64 start = firstLineStart(file, piece);
        if (start < 0)
            return content;
        content.readable = start >= piece.end || (file.seek(start) && readLines(file, start, piece.end));
        return content;
    }

private:
    // Where the piece's first line starts (its end when none starts inside it), -1 when the
    // file cannot be read. The line running into the piece belongs to the piece before.
    static qint64 firstLineStart(QFile& file, const LogPiece& piece)
    {
        if (piece.begin == 0)
            return 0;
        if (!file.seek(piece.begin - 1))
            return -1;
        char chunk[4096];
        for (qint64 at = piece.begin - 1; at < piece.end - 1;) {
            const qint64 got = file.read(chunk, std::min<qint64>(sizeof chunk, piece.end - 1 - at));
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            if (const auto* newline = static_cast<const char*>(std::memchr(chunk, '\n', size_t(got))))
                return at + (newline - chunk) + 1;
            at += got;
        }
        return piece.end;
    }

    // The end of the whole lines in data[begin, size) that start before `end` (relative to
    // the data), and whether a line starting at or after `end` was seen.
    static std::pair<qint64, bool> ownedLines(const char* data, qint64 begin, qint64 size, qint64 end)
    {
        if (begin >= end)
            return {begin, true};
        const qint64 from = std::max(begin, end - 1);
        if (from < size) {
            if (const auto* newline = static_cast<const char*>(std::memchr(data + from, '\n', size_t(size - from))))
                return {newline - data + 1, true};
        }
        const auto* last = static_cast<const char*>(memrchr(data + begin, '\n', size_t(size - begin)));
        return {last ? last - data + 1 : begin, false};
    }

    // Reads the lines from `at` on until one starts at or after `end`; false when the file
    // cannot be read or these lines are not UTF-8.
    bool readLines(QFile& file, qint64 at, qint64 end)
    {
        Utf8Check utf8;
        ReadBuffer buffer;
        char* data = nullptr;
        qint64 carried = 0;     // the unfinished line at the buffer's front, starting at `at`
        bool skipping = false;  // inside a line longer than kMaxLine
        for (;;) {
            data = buffer.room(carried);
            const qint64 got = file.read(data + carried, kChunk);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            const qint64 size = carried + got;
            qint64 begin = 0;
            if (skipping) {
                const auto* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(size)));
                begin = newline ? newline - data + 1 : size;
                utf8.feed(data, begin);
                if (!newline) {
                    at += size;
                    carried = 0;
                    continue;
                }
                skipping = false;
            }
            const auto [complete, finished] = ownedLines(data, begin, size, end - at);
            utf8.feed(data + begin, complete - begin);
            lines(data + begin, complete - begin);
            if (finished)
                return utf8.complete();
            carried = size - complete;
            at += complete;
            if (carried > kMaxLine) {
                utf8.feed(data + complete, carried);
                skipping = true;
                at += carried;
                carried = 0;
            } else if (complete > 0) {
                std::memmove(data, data + complete, size_t(carried));
            }
        }
        if (carried > 0) {
            utf8.feed(data, carried);
            lines(data, carried);
        }
        return utf8.complete();
    }

    // Lines that hold the quoted word "usage"; every other line costs only this search.
    void lines(const char* data, qint64 size)
    {
        const char* end = data + size;
        const char* from = data;
        while (from < end) {
            const char* hit = findUsageKey(from, end);
            if (!hit)
                return;
            const auto* before = static_cast<const char*>(memrchr(from, '\n', size_t(hit - from)));
            const char* lineStart = before ? before + 1 : from;
            const auto* after = static_cast<const char*>(std::memchr(hit, '\n', size_t(end - hit)));
            const char* lineEnd = after ? after : end;
            line(lineStart, lineEnd - lineStart);
            from = lineEnd + 1;
        }
    }

    void line(const char* data, qint64 size)
    {
        if (size > kMaxLine)
            return;
        const std::optional<UsageLine> found = UsageLine::read(QByteArrayView(data, size));
        if (!found)
            return;
        Entry entry{found->key, window.dayOf(found->at),
                    Counts{found->input, found->output, found->cacheRead, found->cacheWrite, 1}};
        if (entry.day < 0 && entry.key.empty())
            return;
        entries->push_back(std::move(entry));
    }

    const Window& window;
    std::vector<Entry>* entries = nullptr;
};

// The sums, built from the logs in the order of the folder walk: a message seen before
// under the same message id and request id (in any log) counts once; a line with neither
// id always counts, and a key is remembered even when its day lies outside the window.
// A log's pieces arrive one after the other and count only once all of them were readable.
struct Tally {
    explicit Tally(int days) : days(size_t(days)) {}

    std::vector<Counts> days;
    std::unordered_set<std::string> seen;
    std::vector<Entry> pending;  // the current log's entries so far
    bool pendingReadable = true;

    void addPiece(const PieceContent& piece)
    {
        pendingReadable = pendingReadable && piece.readable;
        if (pendingReadable)
            pending.insert(pending.end(), piece.entries.begin(), piece.entries.end());
        if (!piece.last)
            return;
        if (pendingReadable)
            addLog(pending);
        pending.clear();
        pendingReadable = true;
    }

    void addLog(const std::vector<Entry>& entries)
    {
        for (const Entry& entry : entries) {
            if (!entry.key.empty() && !seen.insert(entry.key).second)
                continue;
            if (entry.day >= 0)
                add(days[size_t(entry.day)], entry.counts);
        }
    }
};

bool isLog(const QString& name)
{
    return name.endsWith(QLatin1String(".jsonl")) && name.size() > 6;
}

// The logs below ~/.claude/projects modified since `since`, in walk order, cut into pieces.
std::vector<LogPiece> recentLogs(qint64 since)
{
    std::vector<LogPiece> pieces;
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
            pieces.push_back(LogPiece{path, begin, begin + UsageScanner::pieceBytes, false});
        pieces.push_back(LogPiece{path, begin, std::numeric_limits<qint64>::max(), true});
    }
    return pieces;
}
}

QList<DayUsage> UsageScanner::scan(int days)
{
    if (days <= 0)
        return {};
    const Window window(days);
    // Pieces are read side by side; their counts are merged strictly in walk order, so the
    // result is the same as reading the logs one after the other.
    QThreadPool readers;
    readers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    const Tally tally = QtConcurrent::blockingMappedReduced(
        &readers, recentLogs(window.first()),
        [&window](const LogPiece& piece) { return LogReader(window).read(piece); },
        [](Tally& total, const PieceContent& piece) { total.addPiece(piece); }, Tally(days),
        QtConcurrent::OrderedReduce | QtConcurrent::SequentialReduce);

    QList<DayUsage> result;
    for (int i = 0; i < window.size(); ++i) {
        const Counts& c = tally.days[size_t(i)];
        result.append(DayUsage{QDateTime::fromMSecsSinceEpoch(window.start(i)), c.input, c.output, c.cacheRead,
                               c.cacheWrite, c.messages});
    }
    return result;
}
