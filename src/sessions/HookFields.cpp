#include "HookFields.h"

#include <QJsonValue>

namespace {
QJsonValue at(const QJsonObject& object, std::initializer_list<QLatin1String> path)
{
    QJsonValue value(object);
    for (const QLatin1String key : path) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(key);
    }
    return value;
}
}

std::optional<QString> HookFields::text(const QJsonObject& object, QLatin1String key)
{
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
