/*
 * Turns JSON values and trees into bytes, all appended to one growing buffer. Qt values are sorted
 * by key on the way; trees go out in their own order, with the bytes they remember. A rewrite
 * parses the old file, lays the edit over that tree and gives the writer the old bytes, so that
 * containers with a known place are copied instead of formatted. Each entry function makes its own
 * writer, runs it once from the root and takes the buffer.
 */
#include "JsonWriter.h"
#include "JsonTree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
class Writer {
public:
    // Given the bytes a tree was parsed from, its parsed containers go out as they stand there.
    explicit Writer(JsonWriter::Options options, const QByteArray* parsed = nullptr) : opts(options), parsedFrom(parsed) {}

    void value(const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        // JSON has no undefined; writing null keeps an array slot or a key from standing without a
        // value.
        case QJsonValue::Undefined: out += "null"; break;
        case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; break;
        case QJsonValue::Double: number(v); break;
        case QJsonValue::String: string(v.toString()); break;
        case QJsonValue::Array: array(v.toArray(), depth); break;
        case QJsonValue::Object: object(v.toObject(), depth); break;
        }
    }

    void tree(const JsonTree& t, int depth)
    {
        // The copy keeps its old inner indentation whatever `depth` says. A container without a
        // place is laid out below, while its children can still take this path. Without
        // `parsedFrom` the offsets mean nothing and are ignored.
        if (parsedFrom && t.readAt >= 0) {
            out += QByteArrayView(*parsedFrom).sliced(t.readAt, t.readSize);
            return;
        }
        switch (t.kind) {
        case JsonTree::Kind::null: out += "null"; break;
        case JsonTree::Kind::boolean:
        // These texts are plain ASCII, so Latin-1 loses nothing, and a number never passes through
        // a double.
        case JsonTree::Kind::number: out += t.text.toLatin1(); break;
        case JsonTree::Kind::string: string(t.text, t.written); break;
        case JsonTree::Kind::array:
            list('[', t.items, ']', depth, [this, depth](const JsonTree& item) { tree(item, depth + 1); });
            break;
        case JsonTree::Kind::object:
            list('{', t.members, '}', depth, [this, depth](const std::pair<QString, JsonTree>& member) {
                string(member.first, member.second.writtenKey);
                out += opts.indented ? " : " : ":";
                tree(member.second, depth + 1);
            });
            break;
        }
    }

    QByteArray out;

private:
    // Elements between brackets, one a line when indented; "[]" and "{}" when empty.
    template <typename Items, typename Element>
    void list(char open, const Items& items, char close, int depth, Element element)
    {
        out += open;
        // Still true after the loop when there were no elements; then the closing bracket follows
        // the opening one with no line break.
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            element(item);
        }
        if (!first)
            newline(depth);
        out += close;
    }

    void newline(int depth)
    {
        if (!opts.indented)
            return;
        out += '\n';
        out.append(qsizetype(depth) * 2, ' ');
    }

    void number(const QJsonValue& v)
    {
        const double d = v.toDouble();
        // JSON can express neither infinity nor NaN.
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        // Room enough for the longest 64-bit integer (20 characters) and the shortest exact form
        // of a double, so the conversion cannot run out of space.
        char buffer[64];
        std::to_chars_result result;
        // Below 9.2e18 an integral double fits a qint64, so the cast is defined. toInteger also
        // returns a stored integer exactly: 9007199254740993 stays, where its double would end in
        // 2. 3.0 becomes "3"; 0.1 takes the other branch, which writes the fewest digits that read
        // back as the same double.
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            result = std::to_chars(buffer, buffer + sizeof buffer, v.toInteger(qint64(d)));
        else
            result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, int(result.ptr - buffer));
    }

    // Plain bytes are copied in runs; only the few that need it are escaped.
    void string(const QString& s) { utf8String(s.toUtf8()); }

    // The bytes a file wrote, as they are; without them the text, escaped.
    void string(const QString& text, const QByteArray& written)
    {
        if (written.isEmpty())
            string(text);
        else
            out += written;
    }

    void utf8String(const QByteArray& utf8)
    {
        out += '"';
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        // Going byte by byte is fine in UTF-8: the bytes of a multi-byte character are all 0x80 or
        // above, so none looks like a quote or control character. For a"b the run "a" is copied,
        // then the escaped quote, and a new run starts at b.
        for (const char* p = run; p != end; ++p) {
            const char* escaped = escape(static_cast<unsigned char>(*p));
            if (!escaped)
                continue;
            out.append(run, p - run);
            // An empty escape, unlike a null one, means the byte needs the numeric form.
            if (*escaped)
                out += escaped;
            else
                appendControl(static_cast<unsigned char>(*p));
            run = p + 1;
        }
        out.append(run, end - run);
        out += '"';
    }

    // The escape of a byte: nothing when it stands as it is, "" for a \u escape.
    const char* escape(unsigned char c) const
    {
        switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '/': return opts.escapeSlash ? "\\/" : nullptr;
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\b': return "\\b";
        case '\f': return "\\f";
        default: return c < 0x20 ? "" : nullptr;
        }
    }

    void appendControl(unsigned char c)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", c);
        out += hex;
    }

    void array(const QJsonArray& a, int depth)
    {
        list('[', a, ']', depth, [this, depth](const QJsonValue& element) { value(element, depth + 1); });
    }

    void object(const QJsonObject& o, int depth)
    {
        // Sorted again because UTF-8 order differs from the order of UTF-16 units beyond U+FFFF:
        // U+1F600 begins with the unit D83D, below U+FF5E, but with the byte F0, above EF.
        std::vector<std::pair<QByteArray, QJsonValue>> members;
        members.reserve(o.size());
        for (auto it = o.begin(); it != o.end(); ++it)
            members.emplace_back(it.key().toUtf8(), it.value());
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list('{', members, '}', depth, [this, depth](const std::pair<QByteArray, QJsonValue>& member) {
            utf8String(member.first);
            out += opts.indented ? " : " : ":";
            value(member.second, depth + 1);
        });
    }

    JsonWriter::Options opts;
    // Not owned: must outlive the writer and be the very bytes the tree's places count from.
    const QByteArray* parsedFrom;
};
}

QByteArray JsonWriter::write(const QJsonValue& value, Options options, int depth)
{
    Writer writer(options);
    writer.value(value, depth);
    return writer.out;
}

QByteArray JsonWriter::write(const JsonTree& tree, Options options)
{
    // No source bytes are given, so even parsed containers are formatted by `options`.
    Writer writer(options);
    writer.tree(tree, 0);
    return writer.out;
}

std::optional<QByteArray> JsonWriter::rewrite(const QByteArray& before, const QJsonValue& edited, Options options)
{
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    const bool marked = before.startsWith(byteOrderMark);
    // The mark comes off before parsing, so places in the tree count from the first byte after it;
    // the writer below must therefore get `text`, not `before`.
    const QByteArray text = marked ? before.sliced(byteOrderMark.size()) : before;
    const QByteArray mark = marked ? byteOrderMark : QByteArray();
    // A blank file holds no JSON value and would be refused by the parser, though there is nothing
    // in it to lose.
    if (text.trimmed().isEmpty())
        return mark + write(edited, options);
    const auto old = JsonTree::parse(text);
    if (!old)
        return std::nullopt;
    // An edit that changes nothing leaves the file as it is, its spacing included.
    if (old->toJson() == edited)
        return before;
    // With {"b":1,"a":[1, 2]} and b changed to 2, the outer object is laid out anew with b still
    // first, while [1, 2] is copied with its blank.
    Writer writer(options, &text);
    writer.tree(old->keeping(edited), 0);
    return mark + writer.out;
}

QString JsonWriter::refusalText(const QString& file)
{
    return QStringLiteral("%1 ließ sich nicht sicher ändern: NUBRIK kann die Datei nicht genau so zurückschreiben, "
                          "wie sie ist (etwa zu tief verschachtelt oder mit ungültigen Zeichen) – nichts geändert.")
        .arg(file);
}
