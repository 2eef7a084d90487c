#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

struct JsonTree;

// The one writer of JSON files and bodies: keys sorted by their UTF-8 bytes, integral
// numbers without a fraction, optional indentation and optional "\/" escaping. Users' files
// are rewritten in their own order instead.
namespace JsonWriter {
struct Options {
    bool indented = true;
    bool escapeSlash = true;
};
// `depth` is the nesting level the value stands at in a larger document: its inner lines are
// indented for that level, so pieces written apart join into what one write of the whole puts.
QByteArray write(const QJsonValue& value, Options options, int depth = 0);
inline QByteArray pretty(const QJsonValue& value) { return write(value, {true, true}); }
inline QByteArray compact(const QJsonValue& value) { return write(value, {false, false}); }
// A tree as it stands: members in its order, numbers in their text, strings and keys in their
// bytes, containers laid out anew.
QByteArray write(const JsonTree& tree, Options options);
// `edited` for a file that held `before`: members keep the file's order, untouched values
// (containers of any depth included) and kept keys their bytes (see JsonTree::keeping), only
// the containers the edit changed are laid out anew, and a leading byte-order mark stays; an
// empty or blank file gets what write() puts. Nothing when the exact reader cannot take
// `before` whole (say, nested deeper than it reads): such a file cannot be edited without
// loss and must be left as it is.
std::optional<QByteArray> rewrite(const QByteArray& before, const QJsonValue& edited, Options options);
// What the user is told when rewrite() refused `file`.
QString refusalText(const QString& file);
}
