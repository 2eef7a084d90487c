#pragma once
#include <QByteArray>
#include <QJsonValue>

struct JsonTree;

// The one writer of JSON files and bodies: keys sorted by their UTF-8 bytes, integral
// numbers without a fraction, optional indentation and optional "\/" escaping. Users' files
// are rewritten in their own order instead.
namespace JsonWriter {
struct Options {
    bool indented = true;
    bool escapeSlash = true;
};
QByteArray write(const QJsonValue& value, Options options);
inline QByteArray pretty(const QJsonValue& value) { return write(value, {true, true}); }
inline QByteArray compact(const QJsonValue& value) { return write(value, {false, false}); }
// A tree as it stands: members in its order, numbers in their text.
QByteArray write(const JsonTree& tree, Options options);
// `edited` for a file that held `before`: members keep the file's order and untouched numbers
// their text (see JsonTree::keeping); with no readable JSON before, as write() puts it.
QByteArray rewrite(const QByteArray& before, const QJsonValue& edited, Options options);
}
