#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// A JSON value as a file holds it: object members in their written order and numbers as
// their written text. QJsonValue sorts keys and makes every number a double (a 20-digit
// integer comes back rounded); users' files that the app edits keep both through this tree.
struct JsonTree {
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    // A string's value, a number's text as written, "true" or "false".
    QString text;
    QList<JsonTree> items;
    QList<std::pair<QString, JsonTree>> members;

    // The one JSON value that `bytes` hold (blanks around it allowed); nothing for anything else.
    static std::optional<JsonTree> parse(const QByteArray& bytes);
    // A tree of `value`, object members sorted by their UTF-8 bytes as the JSON writer sorts them.
    static JsonTree from(const QJsonValue& value);

    // The value as Qt's JSON types read it (numbers as doubles, duplicate keys: the last one).
    QJsonValue toJson() const;

    // `edited` (an edit of toJson()) as a tree in this tree's form: what the edit left as it was
    // keeps its text and place, kept members keep their order, new members follow in sorted order.
    JsonTree keeping(const QJsonValue& edited) const;

    bool operator==(const JsonTree&) const = default;
};
