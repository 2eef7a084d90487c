#pragma once
#include "NubrikError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

// Strict decoding of one JSON object: a required key that is missing, null or of the
// wrong type throws; an optional key that is missing or null gives nothing, and one of
// the wrong type throws too. Unknown keys are ignored.
class JsonReader {
public:
    explicit JsonReader(QJsonObject object, QString context = {});

    // Parses bytes that must hold one JSON object.
    static QJsonObject parseObject(const QByteArray& bytes, const QString& context = {});

    bool has(const QString& key) const;
    const QJsonObject& object() const { return obj; }

    QString string(const QString& key) const;
    std::optional<QString> optString(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<bool> optBoolean(const QString& key) const;
    double number(const QString& key) const;
    std::optional<double> optNumber(const QString& key) const;
    qint64 integer(const QString& key) const;
    std::optional<qint64> optInteger(const QString& key) const;
    QJsonArray array(const QString& key) const;
    std::optional<QJsonArray> optArray(const QString& key) const;
    QJsonObject child(const QString& key) const;
    std::optional<QJsonObject> optChild(const QString& key) const;
    QStringList strings(const QString& key) const;
    std::optional<QStringList> optStrings(const QString& key) const;
    QUuid uuid(const QString& key) const;
    std::optional<QUuid> optUuid(const QString& key) const;
    // ISO 8601 internet date-time with whole seconds.
    QDateTime date(const QString& key) const;
    std::optional<QDateTime> optDate(const QString& key) const;

    // A text converted by `parse` (an enumeration's fromRaw, say); nothing from `parse` throws.
    template <typename Parse>
    auto parsed(const QString& key, Parse parse) const
    {
        const QString raw = string(key);
        auto value = parse(raw);
        if (!value)
            fail(key, QStringLiteral("unbekannter Wert „%1“").arg(raw));
        return *value;
    }
    template <typename Parse>
    auto optParsed(const QString& key, Parse parse) const -> decltype(parse(QString()))
    {
        const auto raw = optString(key);
        if (!raw)
            return std::nullopt;
        auto value = parse(*raw);
        if (!value)
            fail(key, QStringLiteral("unbekannter Wert „%1“").arg(*raw));
        return value;
    }

    // Decodes every element of an array of objects with `decode(QJsonObject)`.
    template <typename Decode>
    auto objects(const QString& key, Decode decode) const
    {
        return decodeAll(array(key), key, decode);
    }
    template <typename Decode>
    auto optObjects(const QString& key, Decode decode) const
        -> std::optional<QList<decltype(decode(QJsonObject()))>>
    {
        const auto list = optArray(key);
        if (!list)
            return std::nullopt;
        return decodeAll(*list, key, decode);
    }

    [[noreturn]] void fail(const QString& key, const QString& why) const;

private:
    template <typename Decode>
    auto decodeAll(const QJsonArray& list, const QString& key, Decode decode) const
    {
        QList<decltype(decode(QJsonObject()))> out;
        out.reserve(list.size());
        for (const auto& element : list) {
            if (!element.isObject())
                fail(key, QStringLiteral("Element ist kein Objekt"));
            out.append(decode(element.toObject()));
        }
        return out;
    }
    QJsonValue required(const QString& key) const;
    std::optional<QJsonValue> optional(const QString& key) const;

    QJsonObject obj;
    QString context;
};
