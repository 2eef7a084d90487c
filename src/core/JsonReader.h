#pragma once
#include "NubrikError.h"

#include <QAnyStringView>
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

    bool has(QAnyStringView key) const;
    const QJsonObject& object() const { return obj; }

    QString string(QAnyStringView key) const;
    std::optional<QString> optString(QAnyStringView key) const;
    bool boolean(QAnyStringView key) const;
    std::optional<bool> optBoolean(QAnyStringView key) const;
    double number(QAnyStringView key) const;
    std::optional<double> optNumber(QAnyStringView key) const;
    qint64 integer(QAnyStringView key) const;
    std::optional<qint64> optInteger(QAnyStringView key) const;
    QJsonArray array(QAnyStringView key) const;
    std::optional<QJsonArray> optArray(QAnyStringView key) const;
    QJsonObject child(QAnyStringView key) const;
    std::optional<QJsonObject> optChild(QAnyStringView key) const;
    QStringList strings(QAnyStringView key) const;
    std::optional<QStringList> optStrings(QAnyStringView key) const;
    QUuid uuid(QAnyStringView key) const;
    std::optional<QUuid> optUuid(QAnyStringView key) const;
    // ISO 8601 internet date-time with whole seconds.
    QDateTime date(QAnyStringView key) const;
    std::optional<QDateTime> optDate(QAnyStringView key) const;

    // A text converted by `parse` (an enumeration's fromRaw, say); nothing from `parse` throws.
    template <typename Parse>
    auto parsed(QAnyStringView key, Parse parse) const
    {
        const QString raw = string(key);
        auto value = parse(raw);
        if (!value)
            fail(key, QStringLiteral("unbekannter Wert „%1“").arg(raw));
        return *value;
    }
    template <typename Parse>
    auto optParsed(QAnyStringView key, Parse parse) const -> decltype(parse(QString()))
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
    auto objects(QAnyStringView key, Decode decode) const
    {
        return decodeAll(array(key), key, decode);
    }
    template <typename Decode>
    auto optObjects(QAnyStringView key, Decode decode) const
        -> std::optional<QList<decltype(decode(QJsonObject()))>>
    {
        const auto list = optArray(key);
        if (!list)
            return std::nullopt;
        return decodeAll(*list, key, decode);
    }

    [[noreturn]] void fail(QAnyStringView key, const QString& why) const;

private:
    template <typename Decode>
    auto decodeAll(const QJsonArray& list, QAnyStringView key, Decode decode) const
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
    QJsonObject::const_iterator find(QAnyStringView key) const;
    QJsonValue required(QAnyStringView key) const;
    std::optional<QJsonValue> optional(QAnyStringView key) const;

    QJsonObject obj;
    QString context;
};
