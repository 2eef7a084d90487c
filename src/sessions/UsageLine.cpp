#include "UsageLine.h"
#include "core/JsonQuickScan.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonValue>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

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
enum class Place { top, message, usage };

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
    }
    return fieldCount;
}

struct Value {
    bool present = false;
    JsonQuickScan::Kind kind = JsonQuickScan::Kind::end;
    std::string_view text;  // a string's bytes (without escapes) or a number's text
};
using Fields = std::array<Value, fieldCount>;

bool members(JsonQuickScan& scan, Place place, Fields& fields);

// A field's value: strings and numbers keep their text, the objects "message" and "usage"
// are read for their own fields, anything else is passed over.
bool note(JsonQuickScan& scan, Field field, Fields& fields)
{
    Value& value = fields[field];
    if (value.present)
        return false;  // Qt keeps the last of repeated names; rare enough to leave to it
    value.present = true;
    value.kind = scan.next();
    bool escaped = false;
    switch (value.kind) {
    case JsonQuickScan::Kind::object:
        if (field == message || field == usage)
            return members(scan, field == message ? Place::message : Place::usage, fields);
        return scan.skip();
    case JsonQuickScan::Kind::string:
        return scan.string(&value.text, &escaped) && !escaped;
    case JsonQuickScan::Kind::number:
        return scan.number(&value.text);
    default:
        return scan.skip();
    }
}

bool members(JsonQuickScan& scan, Place place, Fields& fields)
{
    return scan.object([&](std::string_view name, bool escaped) {
        if (escaped)
            return false;  // the name might read as one of the fields
        const Field field = fieldNamed(place, name);
        return field == fieldCount ? scan.skip() : note(scan, field, fields);
    });
}

// The fields of a line the quick reading is sure of.
std::optional<Fields> quickFields(QByteArrayView line)
{
    JsonQuickScan scan(line);
    Fields fields;
    if (scan.next() != JsonQuickScan::Kind::object || !members(scan, Place::top, fields) || !scan.finished())
        return std::nullopt;
    return fields;
}

// A counter read quickly: a whole number written with digits alone is exact; other numbers
// are left to Qt (nothing), anything that is not a number counts 0.
std::optional<qint64> quickCounter(const Value& value)
{
    if (value.kind != JsonQuickScan::Kind::number)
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
std::optional<UsageLine> fromFields(const Fields& fields, bool* sure)
{
    using Kind = JsonQuickScan::Kind;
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
    if (const auto fields = quickFields(line)) {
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
