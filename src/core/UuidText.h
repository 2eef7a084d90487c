#pragma once
#include <QString>
#include <QUuid>
#include <optional>

// UUIDs as text: upper case in files, lower case in short ids.
namespace UuidText {
QString upper(const QUuid& id);
QString lower(const QUuid& id);
// The 36-character form with hyphens, in either case; anything else gives nothing.
std::optional<QUuid> parse(const QString& text);
// The first 8 characters of the lower-case text.
QString shortId(const QUuid& id);
}
