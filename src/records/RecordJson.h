#pragma once
#include "core/RawValue.h"

#include <QJsonObject>
#include <optional>

// Writing optional fields of stored records: an absent value leaves the key out.
namespace RecordJson {
inline void put(QJsonObject& json, const char* key, const std::optional<bool>& value)
{
    if (value)
        json.insert(QLatin1String(key), *value);
}

inline void put(QJsonObject& json, const char* key, const std::optional<QString>& value)
{
    if (value)
        json.insert(QLatin1String(key), *value);
}

template <typename E>
void put(QJsonObject& json, const char* key, const std::optional<E>& value)
{
    if (value)
        json.insert(QLatin1String(key), rawValue(*value));
}
}
