/*
 * Checks and steps through JSON text with one moving position, `at`, handing out views into the
 * caller's bytes instead of building values. `next` peeks at a value's first byte, then the
 * matching call consumes that value, and `finished` confirms that nothing but blanks follows the
 * last one. Containers recurse through the callbacks and share `depth`, which bounds the nesting.
 * A value call that returns false may leave `at` in the middle of a value, so the scan can't be
 * resumed after it. The views stay valid only as long as the scanned text does.
 */
#include "JsonQuickScan.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// The first quote, backslash or control character at or after `from`.
const char* special(const char* from, const char* end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
    // Whole blocks of 16 only, so the load never reads past `end`; the byte loop below takes the
    // rest.
    while (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        // The unsigned maximum with 0x1F equals 0x1F only for bytes up to 0x1F, so UTF-8 bytes
        // from 0x80 up are no hits.
        const __m128i hits = _mm_or_si128(quotes, _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
        // Bit i of the mask stands for byte i: hits at bytes 5 and 9 give 0x220, whose lowest set
        // bit is 5.
        if (const int mask = _mm_movemask_epi8(hits))
            return from + __builtin_ctz(unsigned(mask));
        from += 16;
    }
#endif
    // The cast matters where char is signed: UTF-8 bytes would otherwise be negative and stop the
    // loop.
    while (from < end && *from != '"' && *from != '\\' && static_cast<unsigned char>(*from) >= 0x20)
        ++from;
    return from;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Expects a letter that `escape` has accepted; `text` handles 'u' itself.
char16_t unescaped(char c)
{
    switch (c) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return char16_t(c);  // quote, backslash, slash
    }
}
}

// Judges by the first byte alone: whatever can't start another kind is reported as a literal, and
// `literal` then refuses it if it isn't one.
JsonQuickScan::Kind JsonQuickScan::next()
{
    blanks();
    if (at == end)
        return Kind::end;
    switch (*at) {
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case '"':
        return Kind::string;
    case '-':
        return Kind::number;
    default:
        return *at >= '0' && *at <= '9' ? Kind::number : Kind::literal;
    }
}

// `escaped` is only ever set to true, so the caller must start it at false. `raw` is written only
// on success.
bool JsonQuickScan::string(std::string_view* raw, bool* escaped)
{
    if (!take('"'))
        return false;
    const char* start = at;
    for (;;) {
        at = special(at, end);
        if (at == end)
            return false;
        if (*at == '"')
            break;
        if (*at != '\\' || !escape())
            return false;  // a control character, or an escape Qt reads its own way
        *escaped = true;
    }
    *raw = std::string_view(start, size_t(at - start));
    ++at;
    return true;
}

bool JsonQuickScan::number(std::string_view* text)
{
    blanks();
    const char* start = at;
    if (at < end && *at == '-')
        ++at;
    const char* whole = at;
    // A single 0 may lead, but 01 is refused. Eighteen digits always fit a signed 64-bit integer.
    if (!digits(18) || (*whole == '0' && at - whole > 1))
        return false;
    if (at < end && *at == '.') {
        ++at;
        if (!digits(18))
            return false;
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < end && (*at == '+' || *at == '-'))
            ++at;
        if (!digits(2))
            return false;
    }
    *text = std::string_view(start, size_t(at - start));
    return true;
}

bool JsonQuickScan::literal(std::string_view* word)
{
    blanks();
    // Only the word itself is matched: in `trueish` the rest stays unread for the next `take` or
    // `finished` to refuse.
    for (const std::string_view known : {"true", "false", "null"}) {
        if (match(known)) {
            *word = known;
            return true;
        }
    }
    return false;
}

bool JsonQuickScan::skip()
{
    std::string_view ignored;
    bool escapes = false;
    switch (next()) {
    case Kind::object:
        return object([this](std::string_view, bool) { return skip(); });
    case Kind::array:
        return array([this] { return skip(); });
    case Kind::string:
        return string(&ignored, &escapes);
    case Kind::number:
        return number(&ignored);
    case Kind::literal:
        return literal(&ignored);
    case Kind::end:
        break;
    }
    return false;
}

bool JsonQuickScan::finished()
{
    blanks();
    return at == end;
}

// Expects `raw` and `escaped` as `string` gave them: the escapes are not checked again, so the
// reads after a backslash rely on it.
QString JsonQuickScan::text(std::string_view raw, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    QString text;
    text.reserve(qsizetype(raw.size()));
    size_t from = 0;
    while (from < raw.size()) {
        const size_t slash = raw.find('\\', from);
        const size_t run = slash == std::string_view::npos ? raw.size() : slash;
        text += QString::fromUtf8(raw.data() + from, qsizetype(run - from));
        if (run == raw.size())
            break;
        if (raw[run + 1] == 'u') {
            char16_t unit = 0;
            for (size_t i = run + 2; i < run + 6; ++i)
                unit = char16_t(unit * 16 + hexValue(raw[i]));
            text += QChar(unit);
            from = run + 6;
        } else {
            text += QChar(unescaped(raw[run + 1]));
            from = run + 2;
        }
    }
    return text;
}

void JsonQuickScan::blanks()
{
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
        ++at;
}

bool JsonQuickScan::take(char c)
{
    blanks();
    if (at == end || *at != c)
        return false;
    ++at;
    return true;
}

// `sequence` takes the count back at the closing bracket. The 64th open container passes, the 65th
// fails.
bool JsonQuickScan::enter()
{
    return ++depth <= kDepth;
}

// At a backslash: one of the escapes every JSON reader reads alike.
bool JsonQuickScan::escape()
{
    if (end - at < 2)
        return false;
    const char c = at[1];
    if (c == 'u') {
        if (end - at < 6)
            return false;
        for (int i = 2; i < 6; ++i) {
            if (hexValue(at[i]) < 0)
                return false;
        }
        at += 6;
        return true;
    }
    // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
    // first.
    if (c == '\0' || !std::strchr("\"\\/bfnrt", c))
        return false;
    at += 2;
    return true;
}

// Consumes the whole run of digits even when it is longer than `most`, and fails on an empty one.
bool JsonQuickScan::digits(int most)
{
    const char* start = at;
    while (at < end && *at >= '0' && *at <= '9')
        ++at;
    return at > start && at - start <= most;
}

bool JsonQuickScan::match(std::string_view rest)
{
    if (end - at < qsizetype(rest.size()) || std::memcmp(at, rest.data(), rest.size()) != 0)
        return false;
    at += rest.size();
    return true;
}
