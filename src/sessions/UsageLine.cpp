#include "UsageLine.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonValue>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "2026-03-01T09:15:00.123Z" or with "±hh:mm": milliseconds since 1970. The fraction of a
// second is required; a timestamp without one is not read.
std::optional<qint64> parseTimestamp(QStringView text)
{
    if (text.size() < 22 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'.')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || day > QDate(year, month, 1).daysInMonth())
        return std::nullopt;
    qsizetype at = 20;
    int millis = 0, fractionDigits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        if (fractionDigits++ < 3)
            millis = millis * 10 + (text[at].unicode() - u'0');
        ++at;
    }
    if (fractionDigits == 0)
        return std::nullopt;
    for (int i = fractionDigits; i < 3; ++i)
        millis *= 10;
    int offsetMinutes = 0;
    const QStringView zone = text.sliced(at);
    if (zone == u"Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':') {
        const int hours = digits(zone, 1, 2), minutes = digits(zone, 4, 2);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return std::nullopt;
        offsetMinutes = (zone[0] == u'+' ? 1 : -1) * (hours * 60 + minutes);
    } else {
        return std::nullopt;
    }
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
        - offsetMinutes * 60;
    return seconds * 1000 + millis;
}

// Whole numbers only; anything else counts 0.
qint64 counter(const QJsonObject& usage, QLatin1String key)
{
    const QJsonValue value = usage.value(key);
    if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()))
        return 0;
    return value.toInteger(0);
}

// The fields the quick reading looks for, by the object they sit in.
enum Field { message, timestamp, requestId, id, usage, input, output, cacheRead, cacheWrite, fieldCount };
enum class Place { top, message, usage, elsewhere };

Field fieldNamed(Place place, std::string_view name)
{
    switch (place) {
    case Place::top:
        return name == "message"     ? message
            : name == "timestamp"    ? timestamp
            : name == "requestId"    ? requestId
                                     : fieldCount;
    case Place::message:
        return name == "id" ? id : name == "usage" ? usage : fieldCount;
    case Place::usage:
        return name == "input_tokens"                  ? input
            : name == "output_tokens"                  ? output
            : name == "cache_read_input_tokens"        ? cacheRead
            : name == "cache_creation_input_tokens"    ? cacheWrite
                                                       : fieldCount;
    case Place::elsewhere:
        break;
    }
    return fieldCount;
}

// One pass over a line that accepts only plain JSON which Qt's parser reads the same way
// (strict grammar, common escapes, numbers that convert exactly, nesting up to 64) and notes
// the fields day usage needs. Whatever it does not accept, it leaves to Qt.
class QuickReader {
public:
    enum class Kind { missing, object, string, number, other };
    struct Value {
        Kind kind = Kind::missing;
        std::string_view text;  // a string's bytes or a number's text
    };

    explicit QuickReader(QByteArrayView line) : at(line.data()), end(line.data() + line.size()) {}

    // The fields, or nothing when the line is not one it is sure of.
    std::optional<std::array<Value, fieldCount>> read()
    {
        space();
        if (at == end || *at != '{')
            return std::nullopt;
        ++at;
        if (!object(0, Place::top))
            return std::nullopt;
        space();
        if (at != end)
            return std::nullopt;
        return fields;
    }

private:
    void space()
    {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
    }

    bool take(char c)
    {
        space();
        if (at == end || *at != c)
            return false;
        ++at;
        return true;
    }

    // After the opening brace.
    bool object(int depth, Place place)
    {
        if (take('}'))
            return true;
        unsigned seen = 0;
        do {
            std::string_view name;
            bool escaped = false;
            if (!take('"') || !string(&name, &escaped) || (escaped && place != Place::elsewhere) || !take(':'))
                return false;
            const Field field = fieldNamed(place, name);
            if (field == fieldCount) {
                if (!value(depth))
                    return false;
                continue;
            }
            if (seen & (1u << field))
                return false;  // Qt keeps the last of repeated names; rare enough to leave to it
            seen |= 1u << field;
            if (!noted(depth, field))
                return false;
        } while (take(','));
        return take('}');
    }

    bool noted(int depth, Field field)
    {
        space();
        Value& found = fields[field];
        if (at == end)
            return false;
        if (*at == '{' && (field == message || field == usage)) {
            ++at;
            found.kind = Kind::object;
            return depth < kDepth && object(depth + 1, field == message ? Place::message : Place::usage);
        }
        if (*at == '"') {
            ++at;
            bool escaped = false;
            found.kind = Kind::string;
            return string(&found.text, &escaped) && !escaped;
        }
        if (*at == '-' || (*at >= '0' && *at <= '9')) {
            found.kind = Kind::number;
            return number(&found.text);
        }
        found.kind = Kind::other;
        return value(depth);
    }

    bool value(int depth)
    {
        space();
        if (at == end)
            return false;
        const char c = *at++;
        switch (c) {
        case '{':
            return depth < kDepth && object(depth + 1, Place::elsewhere);
        case '[':
            return depth < kDepth && array(depth + 1);
        case '"': {
            std::string_view text;
            bool escaped = false;
            return string(&text, &escaped);
        }
        case 't':
            return word("rue");
        case 'f':
            return word("alse");
        case 'n':
            return word("ull");
        default:
            --at;
            std::string_view text;
            return number(&text);
        }
    }

    bool array(int depth)
    {
        if (take(']'))
            return true;
        do {
            if (!value(depth))
                return false;
        } while (take(','));
        return take(']');
    }

    bool word(std::string_view rest)
    {
        if (end - at < qsizetype(rest.size()) || std::memcmp(at, rest.data(), rest.size()) != 0)
            return false;
        at += rest.size();
        return true;
    }

    // After the opening quote; the text between the quotes, and whether it holds escapes.
    bool string(std::string_view* text, bool* escaped)
    {
        const char* start = at;
        for (;;) {
            at = special(at, end);
            if (at == end)
                return false;
            if (*at == '"')
                break;
            if (*at != '\\' || !escape())
                return false;  // a control character or an escape Qt reads its own way
            *escaped = true;
        }
        *text = std::string_view(start, size_t(at - start));
        ++at;
        return true;
    }

    bool escape()
    {
        if (end - at < 2)
            return false;
        const char c = at[1];
        if (c == 'u') {
            if (end - at < 6)
                return false;
            for (int i = 2; i < 6; ++i) {
                if (!std::isxdigit(static_cast<unsigned char>(at[i])))
                    return false;
            }
            at += 6;
            return true;
        }
        if (!std::strchr("\"\\/bfnrt", c) || c == '\0')
            return false;
        at += 2;
        return true;
    }

    // The first quote, backslash or control character at or after `from`.
    static const char* special(const char* from, const char* end)
    {
#ifdef __SSE2__
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
        while (end - from >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
            const __m128i hits = _mm_or_si128(quotes, _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
            if (const int mask = _mm_movemask_epi8(hits))
                return from + __builtin_ctz(unsigned(mask));
            from += 16;
        }
#endif
        while (from < end && *from != '"' && *from != '\\' && static_cast<unsigned char>(*from) >= 0x20)
            ++from;
        return from;
    }

    // A number of the strict grammar whose parts are short enough to convert without loss
    // or overflow (no more than 18 digits before and after the point, 2 in the exponent).
    bool number(std::string_view* text)
    {
        const char* start = at;
        if (at < end && *at == '-')
            ++at;
        const char* whole = at;
        if (!digitRun(18) || (*whole == '0' && at - whole > 1))
            return false;
        if (at < end && *at == '.') {
            ++at;
            if (!digitRun(18))
                return false;
        }
        if (at < end && (*at == 'e' || *at == 'E')) {
            ++at;
            if (at < end && (*at == '+' || *at == '-'))
                ++at;
            if (!digitRun(2))
                return false;
        }
        *text = std::string_view(start, size_t(at - start));
        return true;
    }

    bool digitRun(qsizetype most)
    {
        const char* start = at;
        while (at < end && *at >= '0' && *at <= '9')
            ++at;
        return at > start && at - start <= most;
    }

    static constexpr int kDepth = 64;
    const char* at;
    const char* end;
    std::array<Value, fieldCount> fields{};
};

// A counter read quickly: a whole number written with digits alone is exact; other numbers
// are left to Qt (nothing), anything that is not a number counts 0.
std::optional<qint64> quickCounter(const QuickReader::Value& value)
{
    if (value.kind != QuickReader::Kind::number)
        return 0;
    qint64 n = 0;
    for (const char c : value.text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string keyOf(std::string_view id, std::string_view requestId)
{
    if (id.empty() && requestId.empty())
        return {};
    std::string key;
    key.reserve(id.size() + 1 + requestId.size());
    key.append(id).append(1, ':').append(requestId);
    return key;
}

// The line from the quick reading's fields; nothing in `sure` when Qt has to decide.
std::optional<UsageLine> fromFields(const std::array<QuickReader::Value, fieldCount>& fields, bool* sure)
{
    using Kind = QuickReader::Kind;
    if (fields[message].kind != Kind::object || fields[usage].kind != Kind::object
        || fields[timestamp].kind != Kind::string)
        return std::nullopt;
    const std::string_view stamp = fields[timestamp].text;
    char16_t wide[64];
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (i == std::size(wide) || static_cast<unsigned char>(stamp[i]) >= 0x80) {
            *sure = false;
            return std::nullopt;
        }
        wide[i] = char16_t(stamp[i]);
    }
    const auto at = parseTimestamp(QStringView(wide, qsizetype(stamp.size())));
    if (!at)
        return std::nullopt;
    UsageLine line;
    line.at = *at;
    const auto text = [&fields](Field field) {
        return fields[field].kind == Kind::string ? fields[field].text : std::string_view();
    };
    line.key = keyOf(text(id), text(requestId));
    qint64* counters[] = {&line.input, &line.output, &line.cacheRead, &line.cacheWrite};
    for (int i = 0; i < 4; ++i) {
        const auto value = quickCounter(fields[input + i]);
        if (!value) {
            *sure = false;
            return std::nullopt;
        }
        *counters[i] = *value;
    }
    return line;
}
}

std::optional<UsageLine> UsageLine::read(QByteArrayView line)
{
    if (const auto fields = QuickReader(line).read()) {
        bool sure = true;
        auto quick = fromFields(*fields, &sure);
        if (sure)
            return quick;
    }
    return fromJson(QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size())).object());
}

std::optional<UsageLine> UsageLine::fromJson(const QJsonObject& object)
{
    const QJsonValue message = object.value(QLatin1String("message"));
    const QJsonValue usage = message.toObject().value(QLatin1String("usage"));
    const QJsonValue timestamp = object.value(QLatin1String("timestamp"));
    if (!message.isObject() || !usage.isObject() || !timestamp.isString())
        return std::nullopt;
    const auto at = parseTimestamp(timestamp.toString());
    if (!at)
        return std::nullopt;
    UsageLine line;
    line.at = *at;
    const QString id = message.toObject().value(QLatin1String("id")).toString();
    const QString requestId = object.value(QLatin1String("requestId")).toString();
    line.key = keyOf(id.toStdString(), requestId.toStdString());
    const QJsonObject counters = usage.toObject();
    line.input = counter(counters, QLatin1String("input_tokens"));
    line.output = counter(counters, QLatin1String("output_tokens"));
    line.cacheRead = counter(counters, QLatin1String("cache_read_input_tokens"));
    line.cacheWrite = counter(counters, QLatin1String("cache_creation_input_tokens"));
    return line;
}
