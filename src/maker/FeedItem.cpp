/*
 * Turns a feed document into sorted entries and works out an event's state. parseFeed() checks the
 * outer frame and gives each object to entry(), which reads its fields through text() and date().
 * A broken frame fails the whole feed, an entry without id or title is dropped alone, and a bad
 * optional field falls back to a default or stays empty.
 */
#include "FeedItem.h"
#include "core/IsoDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A number or null counts as missing, just like an absent key.
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QDateTime> date(const QJsonObject& object, const char* key)
{
    const auto value = text(object, key);
    return value ? IsoDate::parseWithFraction(*value) : std::nullopt;
}

std::optional<FeedItem> entry(const QJsonObject& object, const QDateTime& now)
{
    const auto id = text(object, "id");
    const auto title = text(object, "title");
    if (!id || !title)
        return std::nullopt;
    FeedItem item;
    item.id = *id;
    item.title = *title;
    // An entry without a link uses its id as the address.
    item.url = text(object, "url").value_or(*id);
    item.summary = text(object, "summary").value_or(QString());
    item.date = date(object, "date_published").value_or(now);
    // toObject() gives an empty object for a missing or wrong value, so the nested reads below
    // simply find nothing.
    const QJsonObject extension = object.value(QLatin1String("_kalmora")).toObject();
    // A channel the table does not know lands in news, so the entry still shows.
    item.kanal = fromRaw<FeedKanal>(text(extension, "kanal").value_or(QString())).value_or(FeedKanal::news);
    const QJsonObject event = extension.value(QLatin1String("event")).toObject();
    item.eventStart = date(event, "start");
    item.eventEnd = date(event, "ende");
    item.anmeldung = text(event, "anmeldung");
    item.aufzeichnung = text(event, "aufzeichnung");
    const QJsonObject update = extension.value(QLatin1String("update")).toObject();
    item.produkt = text(update, "produkt");
    item.version = text(update, "version");
    item.download = text(update, "download");
    return item;
}
}

QString kanalTitel(FeedKanal kanal)
{
    if (kanal == FeedKanal::alle)
        return QStringLiteral("Alle");
    const QString raw = rawValue(kanal);
    // "ratgeber" becomes "R" + "atgeber".
    return raw.left(1).toUpper() + raw.mid(1);
}

std::optional<FeedItem::Status> FeedItem::status(const QDateTime& at) const
{
    if (!eventStart || !eventEnd)
        return std::nullopt;
    // The start belongs to the event, the end does not: one from 18:00 to 19:00 is live at 18:00
    // and over at 19:00.
    if (at < *eventStart)
        return Status::kommend;
    return at < *eventEnd ? Status::live : Status::vorbei;
}

std::optional<QList<FeedItem>> FeedItem::parseFeed(const QByteArray& bytes, const QDateTime& now)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue entries = document.object().value(QLatin1String("items"));
    // Bytes that are no JSON give a null document, whose object() is empty, so reading "items"
    // before this check does no harm.
    if (!document.isObject() || !entries.isArray())
        return std::nullopt;
    QList<FeedItem> items;
    for (const QJsonValue& value : entries.toArray()) {
        // Stricter than a missing id: one element that is no object rejects the whole feed.
        if (!value.isObject())
            return std::nullopt;
        if (auto item = entry(value.toObject(), now))
            items.append(std::move(*item));
    }
    std::stable_sort(items.begin(), items.end(), [](const FeedItem& a, const FeedItem& b) { return a.date > b.date; });
    return items;
}
