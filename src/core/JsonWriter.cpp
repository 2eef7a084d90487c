#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
class Writer {
public:
    explicit Writer(JsonWriter::Options options) : opts(options) {}

    void value(const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined: out += "null"; break;
        case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; break;
        case QJsonValue::Double: number(v); break;
        case QJsonValue::String: string(v.toString()); break;
        case QJsonValue::Array: array(v.toArray(), depth); break;
        case QJsonValue::Object: object(v.toObject(), depth); break;
        }
    }

    QByteArray out;

private:
    void newline(int depth)
    {
        if (!opts.indented)
            return;
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    }

    void number(const QJsonValue& v)
    {
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        char buffer[64];
        std::to_chars_result result;
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            result = std::to_chars(buffer, buffer + sizeof buffer, v.toInteger(qint64(d)));
        else
            result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, int(result.ptr - buffer));
    }

    void string(const QString& s)
    {
        out += '"';
        const QByteArray utf8 = s.toUtf8();
        for (const char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += opts.escapeSlash ? "\\/" : "/"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (u < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", u);
                    out += hex;
                } else {
                    out += c;
                }
            }
        }
        out += '"';
    }

    void array(const QJsonArray& a, int depth)
    {
        if (a.isEmpty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& element : a) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            value(element, depth + 1);
        }
        newline(depth);
        out += ']';
    }

    void object(const QJsonObject& o, int depth)
    {
        if (o.isEmpty()) {
            out += "{}";
            return;
        }
        std::vector<std::pair<QByteArray, QString>> keys;
        keys.reserve(o.size());
        for (auto it = o.begin(); it != o.end(); ++it)
            keys.emplace_back(it.key().toUtf8(), it.key());
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        bool first = true;
        for (const auto& [bytes, key] : keys) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            string(key);
            out += opts.indented ? " : " : ":";
            value(o.value(key), depth + 1);
        }
        newline(depth);
        out += '}';
    }

    JsonWriter::Options opts;
};
}

QByteArray JsonWriter::write(const QJsonValue& value, Options options)
{
    Writer writer(options);
    writer.value(value, 0);
    return writer.out;
}
