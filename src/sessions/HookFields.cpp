/*
 * Walks a path of keys through nested JSON objects and returns the leaf only if it has the wanted
 * type, without converting.
 */
#include "HookFields.h"

#include <QJsonValue>

namespace {
// Looks the first key up in `object` itself: wrapping a whole object in a QJsonValue copies it.
QJsonValue at(const QJsonObject& object, std::initializer_list<QLatin1String> path)
{
    if (path.size() == 0)
        return object;
    QJsonValue value = object.value(*path.begin());
    for (auto key = path.begin() + 1; key != path.end(); ++key) {
        // With {"a":{"b":5}}, the path a, b gives 5, while a, b, c stops here because 5 is no
        // object.
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(*key);
    }
    return value;
}
}

std::optional<QString> HookFields::text(const QJsonObject& object, QLatin1String key)
{
    // The braces make a one-key path and so pick the other overload instead of calling this one
    // again.
    return text(object, {key});
}

std::optional<double> HookFields::number(const QJsonObject& object, std::initializer_list<QLatin1String> path)
{
    const QJsonValue value = at(object, path);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> HookFields::text(const QJsonObject& object, std::initializer_list<QLatin1String> path)
{
    const QJsonValue value = at(object, path);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}
