/*
 * Looks up keys in one QJsonObject and turns each problem into a NubrikError that names the key.
 * Every getter goes through `find`; `required` throws for an absent or null value, while
 * `optional` returns nothing for it. The typed getters then check the type before converting,
 * because Qt's own conversions would quietly return a default. The opt variants only test for
 * presence and leave the rest to their required counterpart, so both apply the same checks.
 */
#include "JsonReader.h"
#include "IsoDate.h"
#include "UuidText.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace {
const QString kDomain = QStringLiteral("JSON");
}

JsonReader::JsonReader(QJsonObject object, QString context_)
    : obj(std::move(object)), context(std::move(context_))
{
}

// Code 1 means the bytes are no JSON, code 2 that they are JSON but hold something other than an
// object, such as a top-level array.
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

// Keys are looked up without building a QString: files hold many thousands of records.
QJsonObject::const_iterator JsonReader::find(QAnyStringView key) const
{
    return key.visit([this](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            // Only ASCII reads the same in UTF-8 and Latin-1. A key "ü" is the two bytes C3 BC,
            // which a Latin-1 lookup would take for two characters, so such keys are converted to
            // a QString.
            const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return uchar(c) < 0x80; });
            return ascii ? obj.constFind(QLatin1StringView(view.data(), view.size())) : obj.constFind(view.toString());
        } else {
            return obj.constFind(view);
        }
    });
}

// Puts the context before the key, so key "id" in context "item" is reported as "item.id". Never
// returns, which lets the getters go on without an else.
void JsonReader::fail(QAnyStringView key, const QString& why) const
{
    const QString where = context.isEmpty() ? key.toString() : context + QLatin1Char('.') + key.toString();
    throw NubrikError(kDomain, 3, QStringLiteral("„%1“: %2").arg(where, why));
}

// A key holding null counts as absent, in line with the opt getters.
bool JsonReader::has(QAnyStringView key) const
{
    const auto it = find(key);
    return it != obj.constEnd() && !it->isNull();
}

QJsonValue JsonReader::required(QAnyStringView key) const
{
    const auto it = find(key);
    if (it == obj.constEnd() || it->isNull() || it->isUndefined())
        fail(key, QStringLiteral("fehlt"));
    return *it;
}

std::optional<QJsonValue> JsonReader::optional(QAnyStringView key) const
{
    const auto it = find(key);
    if (it == obj.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

namespace {
QString typeFail() { return QStringLiteral("falscher Typ"); }
}

QString JsonReader::string(QAnyStringView key) const
{
    const auto v = required(key);
    if (!v.isString())
        fail(key, typeFail());
    return v.toString();
}

// The value is looked up a second time by `string`, which throws if it is present with the wrong
// type. The other opt getters for plain types work the same way.
std::optional<QString> JsonReader::optString(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return string(key);
}

bool JsonReader::boolean(QAnyStringView key) const
{
    const auto v = required(key);
    if (!v.isBool())
        fail(key, typeFail());
    return v.toBool();
}

std::optional<bool> JsonReader::optBoolean(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return boolean(key);
}

double JsonReader::number(QAnyStringView key) const
{
    const auto v = required(key);
    if (!v.isDouble())
        fail(key, typeFail());
    return v.toDouble();
}

std::optional<double> JsonReader::optNumber(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return number(key);
}

qint64 JsonReader::integer(QAnyStringView key) const
{
    const double d = number(key);
    // 3.0 passes and 3.5 fails. The bound lies a little below 2^63, about 9.22e18, so that the
    // value fits a qint64.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
        fail(key, QStringLiteral("keine ganze Zahl"));
    // Read from the JSON value again, not cast from `d`: a double can't hold every integer above
    // 2^53, and 9007199254740993 would come out as 9007199254740992.
    return required(key).toInteger();
}

std::optional<qint64> JsonReader::optInteger(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return integer(key);
}

QJsonArray JsonReader::array(QAnyStringView key) const
{
    const auto v = required(key);
    if (!v.isArray())
        fail(key, typeFail());
    return v.toArray();
}

std::optional<QJsonArray> JsonReader::optArray(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return array(key);
}

// The returned object doesn't carry this reader's context; a reader made for it needs its own for
// errors to show the full path.
QJsonObject JsonReader::child(QAnyStringView key) const
{
    const auto v = required(key);
    if (!v.isObject())
        fail(key, typeFail());
    return v.toObject();
}

std::optional<QJsonObject> JsonReader::optChild(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return child(key);
}

// One element that isn't a string fails the whole list, and the error names the key, not the
// element's index.
QStringList JsonReader::strings(QAnyStringView key) const
{
    QStringList out;
    for (const auto& element : array(key)) {
        if (!element.isString())
            fail(key, QStringLiteral("Element ist kein Text"));
        out.append(element.toString());
    }
    return out;
}

std::optional<QStringList> JsonReader::optStrings(QAnyStringView key) const
{
    if (!optional(key))
        return std::nullopt;
    return strings(key);
}

// `parsed` first requires a string, then reports a text that the parser turns down as an unknown
// value.
QUuid JsonReader::uuid(QAnyStringView key) const
{
    return parsed(key, UuidText::parse);
}

std::optional<QUuid> JsonReader::optUuid(QAnyStringView key) const
{
    return optParsed(key, UuidText::parse);
}

QDateTime JsonReader::date(QAnyStringView key) const
{
    return parsed(key, IsoDate::parse);
}

std::optional<QDateTime> JsonReader::optDate(QAnyStringView key) const
{
    return optParsed(key, IsoDate::parse);
}
