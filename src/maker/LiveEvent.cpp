#include "LiveEvent.h"
#include "core/IsoDate.h"
#include "maker/MakerSite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
// The value at `key` as text; nothing when it is missing or of another type.
std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<LiveEvent> event(const QJsonObject& object)
{
    const auto id = text(object, "id"), title = text(object, "title"), shortTitle = text(object, "short");
    const auto start = text(object, "start"), end = text(object, "end"), url = text(object, "url");
    const QJsonValue free = object.value(QLatin1String("free"));
    const QJsonValue label = object.value(QLatin1String("label"));
    if (!id || !title || !shortTitle || !start || !end || !url || !free.isBool()
        || !(label.isString() || label.isNull() || label.isUndefined()))
        return std::nullopt;
    const auto startDate = IsoDate::parseWithFraction(*start), endDate = IsoDate::parseWithFraction(*end);
    if (!startDate || !endDate)
        return std::nullopt;
    return LiveEvent{*id, *title, *shortTitle, text(object, "label"), free.toBool(), *startDate, *endDate, *url};
}
}

QString LiveEvent::path() const
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() || !MakerSite::isSiteHost(address.host()))
        return QStringLiteral("/#platz");
    QString path = address.path();
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (!address.fragment().isEmpty())
        path += QLatin1Char('#') + address.fragment();
    return path;
}

LiveFallback LiveFallback::builtIn()
{
    return {QStringLiteral("Kostenloses Live-Webinar Taktwerk 3.0"),
            QStringLiteral("Nächster Termin und Warteliste auf ") + MakerSite::domain(),
            MakerSite::address() + QStringLiteral("/#platz")};
}

std::optional<LiveEventsDocument> LiveEventsDocument::decode(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue events = document.object().value(QLatin1String("events"));
    if (!document.isObject() || !events.isArray())
        return std::nullopt;
    LiveEventsDocument decoded;
    for (const QJsonValue& value : events.toArray()) {
        const auto one = value.isObject() ? event(value.toObject()) : std::nullopt;
        if (!one)
            return std::nullopt;
        decoded.events.append(*one);
    }
    const QJsonValue fallback = document.object().value(QLatin1String("fallback"));
    if (fallback.isObject()) {
        const QJsonObject object = fallback.toObject();
        const auto title = text(object, "title"), sub = text(object, "sub"), url = text(object, "url");
        if (!title || !sub || !url)
            return std::nullopt;
        decoded.fallback = LiveFallback{*title, *sub, *url};
    } else if (!fallback.isUndefined() && !fallback.isNull()) {
        return std::nullopt;
    }
    return decoded;
}
