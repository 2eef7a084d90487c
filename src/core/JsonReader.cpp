#include "JsonReader.h"
#include "IsoDate.h"
#include "UuidText.h"

#include <QJsonDocument>
#include <cmath>

namespace {
const QString kDomain = QStringLiteral("JSON");
}

JsonReader::JsonReader(QJsonObject object, QString context_)
    : obj(std::move(object)), context(std::move(context_))
{
}

QJsonObject JsonReader::parseObject(const QByteArray& bytes, const QString& context)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw NubrikError(kDomain, 1, QStringLiteral("%1: kein gültiges JSON (%2)").arg(context, error.errorString()));
    if (!doc.isObject())
        throw NubrikError(kDomain, 2, QStringLiteral("%1: kein JSON-Objekt").arg(context));
    return doc.object();
}

void JsonReader::fail(const QString& key, const QString& why) const
{
    const QString where = context.isEmpty() ? key : context + QLatin1Char('.') + key;
    throw NubrikError(kDomain, 3, QStringLiteral("„%1“: %2").arg(where, why));
}

bool JsonReader::has(const QString& key) const
{
    const auto it = obj.constFind(key);
    return it != obj.constEnd() && !it->isNull();
}

QJsonValue JsonReader::required(const QString& key) const
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd() || it->isNull() || it->isUndefined())
        fail(key, QStringLiteral("fehlt"));
    return *it;
}

std::optional<QJsonValue> JsonReader::optional(const QString& key) const
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

namespace {
QString typeFail() { return QStringLiteral("falscher Typ"); }
}

QString JsonReader::string(const QString& key) const
{
    const auto v = required(key);
    if (!v.isString())
        fail(key, typeFail());
    return v.toString();
}

std::optional<QString> JsonReader::optString(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return string(key);
}

bool JsonReader::boolean(const QString& key) const
{
    const auto v = required(key);
    if (!v.isBool())
        fail(key, typeFail());
    return v.toBool();
}

std::optional<bool> JsonReader::optBoolean(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return boolean(key);
}

double JsonReader::number(const QString& key) const
{
    const auto v = required(key);
    if (!v.isDouble())
        fail(key, typeFail());
    return v.toDouble();
}

std::optional<double> JsonReader::optNumber(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return number(key);
}

qint64 JsonReader::integer(const QString& key) const
{
    const double d = number(key);
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
        fail(key, QStringLiteral("keine ganze Zahl"));
    return obj.value(key).toInteger();
}

std::optional<qint64> JsonReader::optInteger(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return integer(key);
}

QJsonArray JsonReader::array(const QString& key) const
{
    const auto v = required(key);
    if (!v.isArray())
        fail(key, typeFail());
    return v.toArray();
}

std::optional<QJsonArray> JsonReader::optArray(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return array(key);
}

QJsonObject JsonReader::child(const QString& key) const
{
    const auto v = required(key);
    if (!v.isObject())
        fail(key, typeFail());
    return v.toObject();
}

std::optional<QJsonObject> JsonReader::optChild(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return child(key);
}

QStringList JsonReader::strings(const QString& key) const
{
    QStringList out;
    for (const auto& element : array(key)) {
        if (!element.isString())
            fail(key, QStringLiteral("Element ist kein Text"));
        out.append(element.toString());
    }
    return out;
}

std::optional<QStringList> JsonReader::optStrings(const QString& key) const
{
    if (!optional(key))
        return std::nullopt;
    return strings(key);
}

QUuid JsonReader::uuid(const QString& key) const
{
    return parsed(key, UuidText::parse);
}

std::optional<QUuid> JsonReader::optUuid(const QString& key) const
{
    return optParsed(key, UuidText::parse);
}

QDateTime JsonReader::date(const QString& key) const
{
    return parsed(key, IsoDate::parse);
}

std::optional<QDateTime> JsonReader::optDate(const QString& key) const
{
    return optParsed(key, IsoDate::parse);
}
