#pragma once
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <initializer_list>
#include <optional>

// Lenient reading of the agents' hook and status-line objects: a value of the wrong JSON
// type counts as missing, and nothing is ever refused.
namespace HookFields {
std::optional<QString> text(const QJsonObject& object, QLatin1String key);
// The number at a path of keys; missing when a level is not an object or the leaf no number.
std::optional<double> number(const QJsonObject& object, std::initializer_list<QLatin1String> path);
// The text at a path of keys, like `number`.
std::optional<QString> text(const QJsonObject& object, std::initializer_list<QLatin1String> path);
}
