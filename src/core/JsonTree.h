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
    // A parsed string's bytes as written, quotes and escapes included, and a parsed object
    // member's key bytes; empty for values made otherwise. The writer gives them back as they
    // are, so that "\ud800" or "\u00e9\/" stay what the file held.
    QByteArray written;
    QByteArray writtenKey;
    // A parsed array's or object's place in the bytes it was parsed from, brackets included;
    // -1 for containers made otherwise and for other values. JsonWriter::rewrite() gives an
    // untouched container back as those bytes.
    qsizetype readAt = -1;
    qsizetype readSize = 0;

    // The one JSON value that `bytes` hold (blanks around it allowed); nothing for anything else.
    static std::optional<JsonTree> parse(const QByteArray& bytes);
    // A tree of `value`, object members sorted by their UTF-8 bytes as the JSON writer sorts them.
    static JsonTree from(const QJsonValue& value);

    // The value as Qt's JSON types read it (numbers as doubles, duplicate keys: the last one).
    QJsonValue toJson() const;

    // `edited` (an edit of toJson()) as a tree in this tree's form: what the edit left as it was
    // keeps its text, bytes and place, kept members keep their order and key bytes, new members
    // follow in sorted order. Of a key written twice, the copies stay while the edit leaves the
    // value Qt reads (the last) as it was; else only the last stays, edited.
    JsonTree keeping(const QJsonValue& edited) const;

    bool operator==(const JsonTree&) const = default;
};
