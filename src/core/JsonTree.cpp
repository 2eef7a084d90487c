/*
 * Reads JSON into a tree that remembers how it was written, and carries that form over to an
 * edited value. `Parser` records number text, the raw bytes of strings and keys, member order,
 * repeated keys and where each container lies in the input. `toJson` gives the plain Qt value,
 * which is what edits are compared by. `keeping` returns an untouched subtree as it is and
 * descends into changed containers through `keptObject` and `keptArray`, which call it again for
 * their children. Whatever has no old counterpart is built by `from`.
 */
#include "JsonTree.h"
#include "JsonWriter.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {
// Deeper nesting than any settings file has; keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 512;

// Recursive descent over RFC 8259; any fault ends the parse with nothing.
class Parser {
public:
    // Holds pointers into `bytes`, so the array must outlive the parser and stay unchanged while
    // it runs.
    explicit Parser(const QByteArray& bytes) : begin(bytes.constData()), at(begin), end(begin + bytes.size()) {}

    std::optional<JsonTree> document()
    {
        JsonTree tree;
        if (!value(tree, 0))
            return std::nullopt;
        skipBlanks();
        // Anything but blanks after the first value fails the whole document, which also catches
        // leftovers such as the 1 in 01.
        return at == end ? std::optional(std::move(tree)) : std::nullopt;
    }

private:
    void skipBlanks()
    {
        while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
    }

    bool take(char c)
    {
        skipBlanks();
        if (at == end || *at != c)
            return false;
        ++at;
        return true;
    }

    // Doesn't skip blanks, unlike `take`: `value` has already done so. Letters that follow the
    // word are left for the caller to trip over.
    bool word(const char* text)
    {
        const qsizetype length = qsizetype(std::strlen(text));
        if (end - at < length || std::memcmp(at, text, size_t(length)) != 0)
            return false;
        at += length;
        return true;
    }

    // Fills `tree` as it goes, so after a false it may be half filled; `document` then drops it.
    // The outermost value has depth 0 and each container passes depth + 1 to its children.
    bool value(JsonTree& tree, int depth)
    {
        skipBlanks();
        if (at == end || depth > kMaxDepth)
            return false;
        switch (*at) {
        case '{': return object(tree, depth);
        case '[': return array(tree, depth);
        case '"': tree.kind = JsonTree::Kind::string; return string(tree.text, tree.written);
        case 't': tree.kind = JsonTree::Kind::boolean; tree.text = QStringLiteral("true"); return word("true");
        case 'f': tree.kind = JsonTree::Kind::boolean; tree.text = QStringLiteral("false"); return word("false");
        case 'n': tree.kind = JsonTree::Kind::null; return word("null");
        // Every other byte ends up here, including a stray bracket or letter, and `number` refuses
        // it for want of a digit.
        default: tree.kind = JsonTree::Kind::number; return number(tree.text);
        }
    }

    bool object(JsonTree& tree, int depth)
    {
        tree.kind = JsonTree::Kind::object;
        const char* open = at++;
        // `recordSpan` must come last: it measures up to `at`, which by then is just past the
        // closing bracket. The same holds for `array`.
        return (take('}') || members(tree, depth)) && recordSpan(tree, open);
    }

    bool members(JsonTree& tree, int depth)
    {
        // After a comma another key must follow, so {"a":1,} fails at the closing brace.
        do {
            QString key;
            QByteArray keyBytes;
            JsonTree member;
            skipBlanks();
            if (at == end || *at != '"' || !string(key, keyBytes) || !take(':') || !value(member, depth + 1))
                return false;
            member.writtenKey = std::move(keyBytes);
            // Repeated keys are all stored in the order written; `keptObject` relies on that.
            tree.members.emplace_back(std::move(key), std::move(member));
        } while (take(','));
        return take('}');
    }

    bool array(JsonTree& tree, int depth)
    {
        tree.kind = JsonTree::Kind::array;
        const char* open = at++;
        return (take(']') || items(tree, depth)) && recordSpan(tree, open);
    }

    bool items(JsonTree& tree, int depth)
    {
        do {
            JsonTree item;
            if (!value(item, depth + 1))
                return false;
            tree.items.append(std::move(item));
        } while (take(','));
        return take(']');
    }

    // The container's place, from its opening bracket up to here: no copy of its bytes, which
    // a deep nest would make once per level.
    bool recordSpan(JsonTree& tree, const char* open) const
    {
        // In [1, {"a":2}] the inner object gets readAt 4 and readSize 7, the array 0 and 12.
        tree.readAt = open - begin;
        tree.readSize = at - open;
        return true;
    }

    bool digits()
    {
        const char* start = at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        return at != start;
    }

    // The number's text as written: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(QString& text)
    {
        const char* start = at;
        if (at != end && *at == '-')
            ++at;
        // A leading 0 ends the whole part, so of 01 only the 0 is taken.
        if (at != end && *at == '0')
            ++at;
        else if (!digits())
            return false;
        // The comma steps over the point before `digits` runs, so 1. without a digit after it is
        // refused.
        if (at != end && *at == '.' && (++at, !digits()))
            return false;
        if (at != end && (*at == 'e' || *at == 'E')) {
            ++at;
            if (at != end && (*at == '+' || *at == '-'))
                ++at;
            if (!digits())
                return false;
        }
        // Keeps the spelling, so 1.50 and 1e2 aren't reduced to 1.5 and 100. The text is ASCII by
        // now, which Latin-1 reads unchanged.
        text = QString::fromLatin1(start, at - start);
        return true;
    }

    // Moves `at` past each digit it accepts. For 00e9 the unit grows 0, 0, 14, 233.
    bool hex4(char32_t& unit)
    {
        if (end - at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i, ++at) {
            const char c = *at;
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                return false;
            unit = unit * 16 + char32_t(digit);
        }
        return true;
    }

    // Called with `at` just behind the backslash, and leaves it behind the escape.
    bool escape(QString& out)
    {
        if (at == end)
            return false;
        const char c = *at++;
        switch (c) {
        case '"': out += u'"'; return true;
        case '\\': out += u'\\'; return true;
        case '/': out += u'/'; return true;
        case 'b': out += u'\b'; return true;
        case 'f': out += u'\f'; return true;
        case 'n': out += u'\n'; return true;
        case 'r': out += u'\r'; return true;
        case 't': out += u'\t'; return true;
        case 'u': {
            char32_t unit = 0;
            if (!hex4(unit))
                return false;
            // Appends one UTF-16 unit without checking for surrogates: the two escapes of a pair
            // join up in `out`, and a lone half is kept as it is.
            out += QChar(char16_t(unit));
            return true;
        }
        default: return false;
        }
    }

    // A string's value and its bytes as written; the bytes between escapes must be UTF-8
    // without control characters.
    bool string(QString& out, QByteArray& written)
    {
        const char* start = at;
        ++at;
        const char* run = at;
        // Appends the plain bytes from `run` up to `at`. They are decoded as a run and not one by
        // one, as a UTF-8 character can span several bytes.
        const auto flush = [&run, &out, this] {
            QStringDecoder decoder(QStringDecoder::Utf8);
            out += decoder.decode(QByteArrayView(run, at - run));
            return !decoder.hasError();
        };
        while (at != end && *at != '"') {
            if (static_cast<unsigned char>(*at) < 0x20)
                return false;
            if (*at != '\\') {
                ++at;
                continue;
            }
            // The text before the backslash has to go out before the escape's character, or the
            // two would swap places.
            if (!flush())
                return false;
            ++at;
            if (!escape(out))
                return false;
            // The next run starts behind the escape, so its bytes aren't also added as plain text.
            run = at;
        }
        if (at == end || !flush())
            return false;
        ++at;
        written = QByteArray(start, at - start);
        return true;
    }

    // Must stay declared before `at`, which the constructor initialises from it.
    const char* const begin;
    const char* at;
    const char* const end;
};
}

namespace {
// The JSON writer's order: keys by their UTF-8 bytes.
void sortByKeyBytes(QList<std::pair<QString, JsonTree>>& members)
{
    // QString's own order compares UTF-16 units and differs beyond the basic plane: U+1F600 starts
    // with unit D83D and would come before U+FF5E, while in UTF-8 its F0 comes after EF.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first.toUtf8() < b.first.toUtf8(); });
}
}

std::optional<JsonTree> JsonTree::parse(const QByteArray& bytes)
{
    return Parser(bytes).document();
}

// Builds a tree with no trace of an earlier spelling: `written`, `writtenKey` and the span are not
// set here. Null and undefined both leave the tree as constructed.
JsonTree JsonTree::from(const QJsonValue& value)
{
    JsonTree tree;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    case QJsonValue::Bool:
        tree.kind = Kind::boolean;
        tree.text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QJsonValue::Double:
        tree.kind = Kind::number;
        // The number's text comes from the JSON writer, so a new number is spelled the way the
        // writer spells it.
        tree.text = QString::fromLatin1(JsonWriter::compact(value));
        break;
    case QJsonValue::String:
        tree.kind = Kind::string;
        tree.text = value.toString();
        break;
    case QJsonValue::Array:
        tree.kind = Kind::array;
        for (const QJsonValue item : value.toArray())
            tree.items.append(from(item));
        break;
    case QJsonValue::Object: {
        tree.kind = Kind::object;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            tree.members.append({it.key(), from(it.value())});
        // QJsonObject iterates in its own key order, so the members are put into the writer's
        // order here.
        sortByKeyBytes(tree.members);
        break;
    }
    }
    return tree;
}

QJsonValue JsonTree::toJson() const
{
    switch (kind) {
    case Kind::null: return QJsonValue::Null;
    case Kind::boolean: return text == QLatin1String("true");
    case Kind::number: {
        bool integral = false;
        // Tried as an integer first to keep all digits of large whole numbers. 1.0, 1e2 and
        // integers beyond 64 bits fail this and become doubles.
        const qint64 whole = text.toLongLong(&integral);
        return integral ? QJsonValue(whole) : QJsonValue(text.toDouble());
    }
    case Kind::string: return text;
    case Kind::array: {
        QJsonArray array;
        for (const JsonTree& item : items)
            array.append(item.toJson());
        return array;
    }
    case Kind::object: {
        QJsonObject object;
        // Inserting in file order lets the last of several equal keys win, as in Qt's parser.
        for (const auto& [key, member] : members)
            object.insert(key, member.toJson());
        return object;
    }
    }
    return QJsonValue::Null;
}

namespace {
bool isContainer(const JsonTree& tree)
{
    return tree.kind == JsonTree::Kind::array || tree.kind == JsonTree::Kind::object;
}

// Edited elements take the old element they equal; a changed container takes the next old
// container still unused, so that an edited group keeps the form of the group it came from.
JsonTree keptArray(const QList<JsonTree>& old, const QJsonArray& edited)
{
    JsonTree result;
    result.kind = JsonTree::Kind::array;
    // Converted once up front, as each edited element may be compared with all of them.
    QList<QJsonValue> oldJson;
    for (const JsonTree& item : old)
        oldJson.append(item.toJson());
    QList<bool> used(old.size(), false);
    qsizetype cursor = 0;
    for (const QJsonValue element : edited) {
        // Equality is tried first over all unused elements, even those before `cursor`. With old
        // [{"a":1},{"b":2}] and edited [{"a":9},{"b":2}], the first element equals nothing and
        // takes old 0, the second equals old 1.
        qsizetype match = -1;
        for (qsizetype i = 0; i < old.size() && match < 0; ++i)
            if (!used[i] && oldJson[i] == element)
                match = i;
        if (match < 0 && (element.isArray() || element.isObject()))
            for (qsizetype i = cursor; i < old.size() && match < 0; ++i)
                if (!used[i] && isContainer(old[i]))
                    match = i;
        if (match < 0) {
            result.items.append(JsonTree::from(element));
            continue;
        }
        // An old element serves once, so equal duplicates are each paired with their own original.
        used[match] = true;
        // An equal element found further back doesn't move the cursor back, so changed containers
        // are paired in ascending order.
        cursor = std::max(cursor, match + 1);
        result.items.append(old[match].keeping(element));
    }
    return result;
}

// Kept members in the file's order with their key bytes, then new ones sorted. Qt reads the
// last of a key written twice; the earlier copies stay only while that value is untouched.
JsonTree keptObject(const QList<std::pair<QString, JsonTree>>& old, const QJsonObject& edited)
{
    // A new tree, not a copy of the old one: the old readAt and readSize would point at bytes from
    // before the edit.
    JsonTree result;
    result.kind = JsonTree::Kind::object;
    QHash<QString, qsizetype> last;
    // A later insert replaces the earlier one, leaving the index of each key's last copy.
    for (qsizetype i = 0; i < old.size(); ++i)
        last.insert(old[i].first, i);
    QSet<QString> placed;
    for (qsizetype i = 0; i < old.size(); ++i) {
        const auto& [key, member] = old[i];
        if (!edited.contains(key))
            continue;
        const QJsonValue value = edited.value(key);
        const bool lastCopy = last.value(key) == i;
        // For {"a":1,"b":2,"a":3} with `a` still 3, both copies stay. With `a` changed to 4 the
        // first is dropped and the last becomes 4. The comparison uses the last copy's value,
        // since the earlier 1 is never what Qt reads.
        if (!lastCopy && old[last.value(key)].second.toJson() != value)
            continue;
        JsonTree kept = lastCopy ? member.keeping(value) : member;
        // `keeping` may return a newly built tree without key bytes, so they are set again for a
        // changed value.
        kept.writtenKey = member.writtenKey;
        result.members.append({key, std::move(kept)});
        placed.insert(key);
    }
    // Only the new members are made anew: a large kept member is not copied once more.
    QList<std::pair<QString, JsonTree>> added;
    for (auto it = edited.begin(); it != edited.end(); ++it)
        if (!placed.contains(it.key()))
            added.append({it.key(), JsonTree::from(it.value())});
    sortByKeyBytes(added);
    result.members.append(std::move(added));
    return result;
}
}

JsonTree JsonTree::keeping(const QJsonValue& edited) const
{
    // Compares values, not spelling: 1.50 stays as written when the edited value is 1.5, and an
    // object whose members merely stand in another order counts as untouched.
    if (toJson() == edited)
        return *this;
    if (kind == Kind::object && edited.isObject())
        return keptObject(members, edited.toObject());
    if (kind == Kind::array && edited.isArray())
        return keptArray(items, edited.toArray());
    // Reached by a changed plain value or a change of kind, where no old form is left to keep.
    return from(edited);
}
