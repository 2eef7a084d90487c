#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string_view>

// Walks one JSON text in a single pass without building values, for the few fields a caller
// wants from long log lines. It accepts only JSON that Qt's parser reads the same way: the
// strict grammar, the common escapes, numbers with at most 18 digits before and after the
// point and 2 in the exponent, nesting up to 64. On anything else a call returns false and the
// caller leaves the text to QJsonDocument. Strings are not checked for UTF-8 here: callers
// check the text whole first. Repeated names are the caller's to notice (Qt keeps the last).
class JsonQuickScan {
public:
    enum class Kind { object, array, string, number, literal, end };  // literal: true, false or null

    explicit JsonQuickScan(QByteArrayView text) : at(text.data()), end(text.data() + text.size()) {}

    // The kind of the next value, after blanks; nothing is consumed.
    Kind next();
    // An object's members in order: `member(name, escaped)` is called with each name's raw
    // bytes and must consume the value (or return false).
    template <typename Member>
    bool object(Member member);
    // An array's items in order: `item()` must consume each one (or return false).
    template <typename Item>
    bool array(Item item);
    // A string: its raw bytes between the quotes, and whether they hold escapes.
    bool string(std::string_view* raw, bool* escaped);
    // A number: its text as written.
    bool number(std::string_view* text);
    // true, false or null.
    bool literal(std::string_view* word);
    // Any value.
    bool skip();
    // Whether only blanks are left.
    bool finished();

    // The text of a string's raw bytes as Qt reads it (UTF-8, escapes decoded).
    static QString text(std::string_view raw, bool escaped);

private:
    static constexpr int kDepth = 64;

    template <typename Item>
    bool sequence(char open, char close, Item item);
    void blanks();
    bool take(char c);
    bool enter();
    bool escape();
    bool digits(int most);
    bool match(std::string_view rest);

    const char* at;
    const char* end;
    int depth = 0;
};

template <typename Member>
bool JsonQuickScan::object(Member member)
{
    return sequence('{', '}', [&] {
        std::string_view name;
        bool escaped = false;
        return string(&name, &escaped) && take(':') && member(name, escaped);
    });
}

template <typename Item>
bool JsonQuickScan::array(Item item)
{
    return sequence('[', ']', item);
}

template <typename Item>
bool JsonQuickScan::sequence(char open, char close, Item item)
{
    if (!take(open) || !enter())
        return false;
    if (!take(close)) {
        do {
            if (!item())
                return false;
        } while (take(','));
        if (!take(close))
            return false;
    }
    --depth;
    return true;
}
