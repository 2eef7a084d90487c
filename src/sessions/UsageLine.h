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
    // Most lines are read in one pass over their UTF-8 bytes; a line that pass is not sure of
    // (escapes where fields are named, unusual numbers, repeated fields, or not plain JSON)
    // is read the way Qt's JSON parser reads it, as fromJson does. The line must be UTF-8 (the
    // scanner leaves out logs that are not), so the quick pass need not check it again.
    static std::optional<UsageLine> read(QByteArrayView line);
    static std::optional<UsageLine> fromJson(const QJsonObject& line);

    bool operator==(const UsageLine&) const = default;
};
