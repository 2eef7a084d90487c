#include "CodexLimits.h"
#include "CodexInstaller.h"
#include "core/Text.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {
constexpr qint64 kRecentSeconds = 691200;  // eight days
constexpr qint64 kTailBytes = 400000;
constexpr qint64 kFiveHourWindowMaxMinutes = 360;
const QByteArray kQuotedKey = QByteArrayLiteral("\"rate_limits\"");

bool isBelow(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// A transcript path from a hook, only when it is a regular file inside the sessions folder.
std::optional<QString> confinedTranscript(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QString real = info.canonicalFilePath();
    const QString folder = QFileInfo(CodexInstaller::sessionsPath()).canonicalFilePath();
    return isBelow(real, folder) ? std::optional(real) : std::nullopt;
}

// The most recently modified "jsonl" log of the last eight days; links are not followed.
std::optional<QString> newestLog()
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-kRecentSeconds);
    std::optional<QString> newest;
    QDateTime newestDate;
    QDirIterator walk(CodexInstaller::sessionsPath(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo info = walk.fileInfo();
        if (info.suffix() != QLatin1String("jsonl"))
            continue;
        const QDateTime modified = info.lastModified();
        if (modified.isValid() && modified > oldest && (!newest || modified > newestDate)) {
            newest = info.filePath();
            newestDate = modified;
        }
    }
    return newest;
}

// The last 400,000 bytes, when they are UTF-8 text. When the file was cut, the bytes up to
// the first line feed go, so a character split at the cut never spoils the whole read.
std::optional<QByteArray> tail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 start = qMax<qint64>(0, file.size() - kTailBytes);
    file.seek(start);
    QByteArray bytes = file.readAll();
    if (start > 0)
        bytes.remove(0, bytes.indexOf('\n') + 1);
    if (!Text::strictUtf8(bytes))
        return std::nullopt;
    return bytes;
}

// Depth first: the first value under `key` that is not null.
std::optional<QJsonValue> findKey(const QJsonValue& value, const QString& key)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue direct = object.value(key);
        if (!direct.isUndefined() && !direct.isNull())
            return direct;
        for (const QJsonValue child : object) {
            if (auto found = findKey(child, key))
                return found;
        }
    } else if (value.isArray()) {
        for (const QJsonValue element : value.toArray()) {
            if (auto found = findKey(element, key))
                return found;
        }
    }
    return std::nullopt;
}

// A JSON number (or a Boolean, true as 1); a number written as text does not count.
std::optional<double> number(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<QDateTime> resetTime(const QJsonValue& value)
{
    const auto seconds = number(value);
    // Beyond the year 300,000 either way is no reset time.
    if (!seconds || !(std::fabs(*seconds) < 1.0e13))
        return std::nullopt;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*seconds * 1000.0)), Qt::UTC);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

bool isFiveHourWindow(const QJsonValue& minutesValue)
{
    const auto minutes = number(minutesValue);
    return minutes && std::trunc(*minutes) >= 1 && std::trunc(*minutes) <= kFiveHourWindowMaxMinutes;
}

// Takes one window into `limits`; false when it has no used percentage.
bool takeWindow(const QJsonValue& windowValue, RateLimits& limits)
{
    const QJsonObject window = windowValue.toObject();
    const auto percent = number(window.value("used_percent"));
    if (!windowValue.isObject() || !percent)
        return false;
    const auto reset = resetTime(window.value("resets_at"));
    if (isFiveHourWindow(window.value("window_minutes"))) {
        limits.fiveHour = percent;
        limits.fiveHourReset = reset;
    } else {
        limits.sevenDay = percent;
        limits.sevenDayReset = reset;
    }
    return true;
}

// The last line that holds a "rate_limits" object decides, even when it has no usable window.
std::optional<RateLimits> newestLimits(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->contains(kQuotedKey))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*line, &error);
        if (error.error != QJsonParseError::NoError)
            continue;
        const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const auto found = findKey(root, QStringLiteral("rate_limits"));
        if (found && found->isObject())
            return CodexLimits::parseLimits(found->toObject());
    }
    return std::nullopt;
}
}

std::optional<RateLimits> CodexLimits::limits(const std::optional<QString>& transcript)
{
    std::optional<QString> log = transcript ? confinedTranscript(*transcript) : std::nullopt;
    if (!log)
        log = newestLog();
    if (!log)
        return std::nullopt;
    const auto text = tail(*log);
    return text ? newestLimits(*text) : std::nullopt;
}

std::optional<RateLimits> CodexLimits::parseLimits(const QJsonObject& rateLimits)
{
    RateLimits limits;
    bool any = false;
    for (const char* key : {"primary", "secondary"})
        any = takeWindow(rateLimits.value(QLatin1String(key)), limits) || any;
    return any ? std::optional(limits) : std::nullopt;
}
