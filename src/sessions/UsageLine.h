#pragma once
#include <QByteArrayView>
#include <QJsonObject>
#include <optional>
#include <string>

// What day usage takes from one line of a Claude Code session log: the token counters under
// "message" → "usage", when the line was written and the key that finds repeated messages.
struct UsageLine {
    std::string key;  // message id ":" request id; empty when the line has neither
    qint64 at = 0;    // milliseconds since 1970
    qint64 input = 0, output = 0, cacheRead = 0, cacheWrite = 0;  // missing or not whole: 0

    // Nothing unless the line is a JSON object with an object under "message" that holds an
    // object under "usage", and a "timestamp" text with a fraction of a second and a zone.
    // Read with simdjson; a line simdjson is too strict for is read by Qt's JSON parser, as
    // fromJson does, and every line reads as it would there.
    static std::optional<UsageLine> read(QByteArrayView line);
    static std::optional<UsageLine> fromJson(const QJsonObject& line);

    bool operator==(const UsageLine&) const = default;
};
