#pragma once
#include <QByteArray>
#include <QJsonValue>

// The one writer of JSON files and bodies: keys sorted by their UTF-8 bytes, integral
// numbers without a fraction, optional indentation and optional "\/" escaping.
namespace JsonWriter {
struct Options {
    bool indented = true;
    bool escapeSlash = true;
};
QByteArray write(const QJsonValue& value, Options options);
inline QByteArray pretty(const QJsonValue& value) { return write(value, {true, true}); }
inline QByteArray compact(const QJsonValue& value) { return write(value, {false, false}); }
}
