/*
 * Reads the live-events document strictly and derives site paths from event addresses. decode()
 * walks the events and the fallback through JsonReader; a failure at any depth is thrown as
 * NubrikError and ends in decode(), which answers with nothing, so callers never get a half-read
 * document.
 */
#include "LiveEvent.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "maker/MakerSite.h"

#include <QUrl>

namespace {
QDateTime date(const JsonReader& reader, const char* key)
{
    const auto parsed = LiveEventsDocument::parseDate(reader.string(key));
    // fail() has to leave by throwing, since the next line reads `parsed` unchecked.
    if (!parsed)
        reader.fail(key, QStringLiteral("Datum"));
    return *parsed;
}

LiveEvent eventFrom(const QJsonObject& object)
{
    const JsonReader reader(object, QStringLiteral("events"));
    // Filled by position, so this order must match the fields of LiveEvent; swapping two strings
    // there would still compile.
    return {reader.string("id"),   reader.string("title"), reader.string("short"), reader.optString("label"),
            reader.boolean("free"), date(reader, "start"),  date(reader, "end"),    reader.string("url")};
}

LiveFallback fallbackFrom(const QJsonObject& object)
{
    const JsonReader reader(object, QStringLiteral("fallback"));
    return {reader.string("title"), reader.string("sub"), reader.string("url")};
}
}

QString LiveEvent::path() const
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() || !MakerSite::isSiteHost(address.host()))
        return QStringLiteral("/#platz");
    QString path = address.path();
    // A bare host still needs its slash, so that the fragment "platz" gives "/#platz".
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (!address.fragment().isEmpty())
        path += QLatin1Char('#') + address.fragment();
    // The query is dropped: path "/webinar", query "a=1" and fragment "termin" give
    // "/webinar#termin".
    return path;
}

LiveFallback LiveFallback::builtIn()
{
    // Domain and address come from MakerSite, so the text and the link name the same site.
    return {QStringLiteral("Kostenloses Live-Webinar Taktwerk 3.0"),
            QStringLiteral("Nächster Termin und Warteliste auf ") + MakerSite::domain(),
            MakerSite::address() + QStringLiteral("/#platz")};
}

std::optional<LiveEventsDocument> LiveEventsDocument::decode(const QByteArray& bytes)
{
    try {
        const JsonReader reader(JsonReader::parseObject(bytes, QStringLiteral("Live-Termine")));
        LiveEventsDocument document;
        document.events = reader.objects("events", eventFrom);
        if (const auto object = reader.optChild("fallback"))
            document.fallback = fallbackFrom(*object);
        return document;
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> LiveEventsDocument::parseDate(const QString& text)
{
    // Our ISO reader also takes the lower-case designators, which the site never sends.
    if (text.contains(QLatin1Char('t')) || text.contains(QLatin1Char('z')))
        return std::nullopt;
    return IsoDate::parseWithFraction(text);
}
