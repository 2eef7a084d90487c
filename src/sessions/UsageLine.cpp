/*
 * Reads one JSON log line into a UsageLine: a time in milliseconds, a key built from two ids, and
 * four token counters. The simdjson path collects the fields into Found and fromFound checks and
 * converts them; if that parser reports an error, the line is parsed again with Qt and goes
 * through fromJson. Both paths share parseTimestamp, keyOf and the counter order, and must accept
 * the same lines and give the same values. A line without a message object, a usage object inside
 * it and a readable timestamp gives nothing.
 */
#include "UsageLine.h"
#include "core/JsonOnDemand.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <string_view>

namespace {
namespace ondemand = JsonOnDemand::ondemand;
using JsonOnDemand::error_code;

// Reads a fixed number of decimal digits, or gives -1 if one of them is something else. The caller
// must make sure the range lies inside the text, as indexing is unchecked.
int digits(std::string_view text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    year -= month <= 2;
    // Division truncates towards zero, so a negative year is shifted by 399 first to round down.
    // January of year 0 would otherwise land in the wrong era.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // With March as month 0, the term with 153 gives the days before each month: 0 for March, 306
    // for January.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
    // which the last term brings to 0.
    return era * 146097 + dayOfEra - 719468;
}

// "2026-03-01T09:15:00.123Z" or with "±hh:mm" (UTF-8): milliseconds since 1970. The fraction
// of a second is required; a timestamp without one is not read.
std::optional<qint64> parseTimestamp(std::string_view text)
{
    // 22 characters are the shortest form: 19 up to the seconds, the point, one fraction digit and
    // "Z". This check comes first because the fixed positions below are read without further
    // tests.
    if (text.size() < 22 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text[19] != '.')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // The lower bounds also catch the -1 that digits() gives for a bad field. The month is checked
    // before QDate is asked for its length, which refuses dates such as 30 February.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || day > QDate(year, month, 1).daysInMonth())
        return std::nullopt;
    size_t at = 20;
    int millis = 0, fractionDigits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Digits after the third are consumed but dropped, so .123456 gives 123 and the zone is
        // still found behind them.
        if (fractionDigits++ < 3)
            millis = millis * 10 + (text[at] - '0');
        ++at;
    }
    if (fractionDigits == 0)
        return std::nullopt;
    // Short fractions are filled up to milliseconds: .5 is read as 5 and becomes 500.
    for (int i = fractionDigits; i < 3; ++i)
        millis *= 10;
    int offsetMinutes = 0;
    const std::string_view zone = text.substr(at);
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const int hours = digits(zone, 1, 2), minutes = digits(zone, 4, 2);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return std::nullopt;
        // The sign covers hours and minutes alike: "-03:30" gives -210.
        offsetMinutes = (zone[0] == '+' ? 1 : -1) * (hours * 60 + minutes);
    } else {
        return std::nullopt;
    }
    // The offset is how far local time runs ahead of UTC, so it is subtracted: 09:15 at +02:00 is
    // 07:15 UTC.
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

// Joins the ids as "id:requestId". The colon stays when only one is present, so an id alone and a
// request id alone give different keys; with neither, the key is empty.
std::string keyOf(std::string_view id, std::string_view requestId)
{
    if (id.empty() && requestId.empty())
        return {};
    std::string key;
    key.reserve(id.size() + 1 + requestId.size());
    key.append(id).append(1, ':').append(requestId);
    return key;
}

// What simdjson finds of the fields, the last of each repeated name winning, as in Qt.
struct Usage {
    // Tells an empty object, which is accepted with zero counters, from a missing or differently
    // typed value, which is not.
    bool object = false;
    qint64 counters[4] = {};  // input, output, cache read, cache write
};
struct Message {
    bool object = false;
    // These views do not own their characters; they point into memory of the parser and must be
    // used before it moves on to another document.
    std::optional<std::string_view> id;
    Usage usage;
};
struct Found {
    Message message;
    std::optional<std::string_view> timestamp, requestId;
};

// The order must match counterSlot and Usage::counters, since the three are tied together only by
// index.
constexpr std::string_view kCounterNames[] = {"input_tokens", "output_tokens", "cache_read_input_tokens",
                                              "cache_creation_input_tokens"};

qint64* counterSlot(UsageLine& line, size_t i)
{
    qint64* counters[] = {&line.input, &line.output, &line.cacheRead, &line.cacheWrite};
    return counters[i];
}

// A text, or nothing for any other value.
error_code textOf(ondemand::value value, int depth, std::optional<std::string_view>* text)
{
    // Cleared before the type is known, so a repeated name with a later value that is not text
    // leaves nothing, not the earlier text.
    text->reset();
    ondemand::json_type type;
    SIMDJSON_TRY(value.type().get(type));
    if (type != ondemand::json_type::string)
        return JsonOnDemand::skip(value, depth);
    std::string_view read;
    SIMDJSON_TRY(value.get_string().get(read));
    *text = read;
    return simdjson::SUCCESS;
}

// A counter as Qt's reading counts it: a whole number within 64 bits; anything else 0.
error_code counterOf(ondemand::value value, qint64* counter)
{
    *counter = 0;
    ondemand::json_type type;
    SIMDJSON_TRY(value.type().get(type));
    if (type != ondemand::json_type::number)
        return JsonOnDemand::skip(value, 2);
    ondemand::number number;
    SIMDJSON_TRY(JsonOnDemand::number(value).get(number));
    // An unsigned value above the signed 64-bit range matches neither branch and stays 0.
    if (number.is_int64()) {
        *counter = number.get_int64();
    } else if (number.is_double()) {
        // Within [-2^63, 2^63), as Qt converts a double.
        const double d = number.get_double();
        // 12.0 counts as 12 and 12.5 as 0. The upper bound is exclusive because 2^63 itself does
        // not fit in qint64.
        if (d == std::trunc(d) && d >= -0x1p63 && d < 0x1p63)
            *counter = qint64(d);
    }
    return simdjson::SUCCESS;
}

// The members of an object, each handed to `member(name, value)`; any other value is skipped.
template <typename Member>
error_code membersIfObject(ondemand::value value, int depth, bool* isObject, Member member)
{
    ondemand::json_type type;
    SIMDJSON_TRY(value.type().get(type));
    *isObject = type == ondemand::json_type::object;
    if (!*isObject)
        return JsonOnDemand::skip(value, depth);
    ondemand::object object;
    SIMDJSON_TRY(value.get_object().get(object));
    return JsonOnDemand::members(object, member);
}

// Starts from an empty Usage, so a repeated "usage" replaces the earlier one whole and does not
// mix counters of both.
error_code readUsage(ondemand::value value, Usage* usage)
{
    *usage = {};
    return membersIfObject(value, 2, &usage->object, [&](std::string_view name, ondemand::value inner) {
        for (size_t i = 0; i < std::size(kCounterNames); ++i) {
            if (name == kCounterNames[i])
                return counterOf(inner, &usage->counters[i]);
        }
        return JsonOnDemand::skip(inner, 3);
    });
}

error_code readMessage(ondemand::value value, Message* message)
{
    *message = {};
    return membersIfObject(value, 1, &message->object, [&](std::string_view name, ondemand::value inner) {
        if (name == "id")
            return textOf(inner, 2, &message->id);
        if (name == "usage")
            return readUsage(inner, &message->usage);
        return JsonOnDemand::skip(inner, 2);
    });
}

error_code readTop(ondemand::document& document, Found* found)
{
    ondemand::object object;
    // A document whose top level is not an object returns an error here, which sends the line to
    // the Qt path.
    SIMDJSON_TRY(document.get_object().get(object));
    return JsonOnDemand::members(object, [found](std::string_view name, ondemand::value value) {
        if (name == "message")
            return readMessage(value, &found->message);
        if (name == "requestId")
            return textOf(value, 1, &found->requestId);
        if (name == "timestamp")
            return textOf(value, 1, &found->timestamp);
        return JsonOnDemand::skip(value, 1);
    });
}

// Applies the same conditions as fromJson; a change to either belongs in both.
std::optional<UsageLine> fromFound(const Found& found)
{
    if (!found.message.object || !found.message.usage.object || !found.timestamp)
        return std::nullopt;
    const auto at = parseTimestamp(*found.timestamp);
    if (!at)
        return std::nullopt;
    UsageLine line;
    line.at = *at;
    line.key = keyOf(found.message.id.value_or(""), found.requestId.value_or(""));
    for (size_t i = 0; i < std::size(kCounterNames); ++i)
        *counterSlot(line, i) = found.message.usage.counters[i];
    return line;
}
}

std::optional<UsageLine> UsageLine::read(QByteArrayView line)
{
    std::optional<UsageLine> read;
    const error_code error = JsonOnDemand::read(line, [&read](ondemand::document& document) {
        Found found;
        SIMDJSON_TRY(readTop(document, &found));
        // Converted inside the callback, while the text views in Found still point at live parser
        // memory; the UsageLine owns its key.
        read = fromFound(found);
        return simdjson::SUCCESS;
    });
    // Without an error the result is final even when it is empty: the line was readable but held
    // no usage, so parsing it again would gain nothing.
    if (!error)
        return read;
    // fromRawData wraps the caller's bytes without copying, which is enough because they are
    // needed only during this call. Invalid JSON yields an empty object, and fromJson then returns
    // nothing.
    return fromJson(QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size())).object());
}

std::optional<UsageLine> UsageLine::fromJson(const QJsonObject& object)
{
    const QJsonValue message = object.value(QLatin1String("message"));
    const QJsonValue usage = message.toObject().value(QLatin1String("usage"));
    const QJsonValue timestamp = object.value(QLatin1String("timestamp"));
    if (!message.isObject() || !usage.isObject() || !timestamp.isString())
        return std::nullopt;
    const auto at = parseTimestamp(timestamp.toString().toStdString());
    if (!at)
        return std::nullopt;
    UsageLine line;
    line.at = *at;
    // toString() gives an empty text for a missing id or one that is not text, matching
    // value_or("") in fromFound.
    const QString id = message.toObject().value(QLatin1String("id")).toString();
    const QString requestId = object.value(QLatin1String("requestId")).toString();
    line.key = keyOf(id.toStdString(), requestId.toStdString());
    const QJsonObject counters = usage.toObject();
    for (size_t i = 0; i < std::size(kCounterNames); ++i)
        *counterSlot(line, i) = counter(counters, QLatin1String(kCounterNames[i].data(), qsizetype(kCounterNames[i].size())));
    return line;
}
