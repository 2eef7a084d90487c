#include "LogPieceReader.h"
#include "Utf8Stream.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NUBRIK_WIDE_SEARCH 1
#endif

namespace {
// Small enough to stay in the core's cache from the copy out of the page cache to the scans.
constexpr qint64 kChunk = 128 << 10;
// A longer line is skipped unread, so a runaway line cannot take the memory; lines that
// carry usage are a few kilobytes.
constexpr qint64 kMaxLine = 16 << 20;
constexpr char kUsageKey[] = "\"usage\"";
constexpr qint64 kUsageKeyLength = sizeof kUsageKey - 1;

#ifdef NUBRIK_WIDE_SEARCH
// Thirty-two places at once are tested for a quote, a "u" and a quote six bytes on before the
// full comparison; returns where the remaining bytes are too few for that.
__attribute__((target("avx2"))) const char* findUsageKeyWide(const char* from, const char* end, const char** hit)
{
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i u = _mm256_set1_epi8('u');
    while (end - from >= 32 + kUsageKeyLength - 1) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1));
        const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + kUsageKeyLength - 1));
        const __m256i candidates = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, quote), _mm256_cmpeq_epi8(second, u)), _mm256_cmpeq_epi8(last, quote));
        for (unsigned mask = unsigned(_mm256_movemask_epi8(candidates)); mask; mask &= mask - 1) {
            const char* candidate = from + __builtin_ctz(mask);
            if (std::memcmp(candidate, kUsageKey, kUsageKeyLength) == 0) {
                *hit = candidate;
                return from;
            }
        }
        from += 32;
    }
    return from;
}

bool wideSearch()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();  // in case no constructor has set up the CPU model yet
        return __builtin_cpu_supports("avx2");
    }();
    return avx2;
}
#endif

// The next quoted word "usage" in [from, end), or nullptr.
const char* findUsageKey(const char* from, const char* end)
{
#ifdef NUBRIK_WIDE_SEARCH
    if (wideSearch()) {
        const char* hit = nullptr;
        from = findUsageKeyWide(from, end, &hit);
        if (hit)
            return hit;
    }
#endif
    return static_cast<const char*>(memmem(from, size_t(end - from), kUsageKey, size_t(kUsageKeyLength)));
}

// Where the piece's first line starts (its end when none starts inside it), -1 when the file
// cannot be read. The line running into the piece belongs to the piece before.
qint64 firstLineStart(QFile& file, const LogPiece& piece)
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

// The end of the whole lines in data[begin, size) that start before `end` (all relative to
// the data), and whether a line starting at or after `end` was seen.
std::pair<qint64, bool> ownedLines(const char* data, qint64 begin, qint64 size, qint64 end)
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
}

LogPieceContent LogPieceReader::read(const LogPiece& piece)
{
    LogPieceContent content;
    content.last = piece.last;
    QFile file(piece.path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return content;
    const qint64 start = firstLineStart(file, piece);
    if (start < 0)
        return content;
    content.readable =
        start >= piece.end || (file.seek(start) && LogPieceReader(content.lines).readLines(file, start, piece.end));
    return content;
}

// Reads the lines from `at` on until one starts at or after `end`; false when the file
// cannot be read or these lines are not UTF-8.
bool LogPieceReader::readLines(QFile& file, qint64 at, qint64 end)
{
    Utf8Stream utf8;
    char* data = nullptr;
    qint64 carried = 0;     // the unfinished line at the buffer's front, starting at `at`
    bool skipping = false;  // inside a line longer than kMaxLine
    for (;;) {
        data = room(carried);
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
            skipping = !newline;
        }
        const auto [complete, finished] = skipping ? std::pair(size, false) : ownedLines(data, begin, size, end - at);
        feed(utf8, data + begin, complete - begin);
        if (finished)
            return utf8.complete();
        carried = size - complete;
        at += complete;
        if (carried > kMaxLine) {
            utf8.feed(data + complete, carried);
            skipping = true;
            at += carried;
            carried = 0;
        } else if (complete > 0 && carried > 0) {
            std::memmove(data, data + complete, size_t(carried));
        }
    }
    feed(utf8, data, carried);  // the last line, without a line feed
    return utf8.complete();
}

// Room for the unfinished line at the buffer's front plus one more chunk.
char* LogPieceReader::room(qint64 carried)
{
    if (capacity < carried + kChunk) {
        const qint64 grown = std::max(carried + kChunk, capacity * 2);
        auto bigger = std::make_unique_for_overwrite<char[]>(size_t(grown));
        if (carried > 0)
            std::memcpy(bigger.get(), buffer.get(), size_t(carried));
        buffer = std::move(bigger);
        capacity = grown;
    }
    return buffer.get();
}

// Whole lines: checked as UTF-8, and those with the quoted word "usage" read.
void LogPieceReader::feed(Utf8Stream& utf8, const char* data, qint64 size)
{
    utf8.feed(data, size);
    const char* end = data + size;
    for (const char* from = data; from < end;) {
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

void LogPieceReader::line(const char* data, qint64 size)
{
    if (size > kMaxLine)
        return;
    if (std::optional<UsageLine> usage = UsageLine::read(QByteArrayView(data, size)))
        found.push_back(std::move(*usage));
}
