/*
 * Splits one line of text into styled runs in a single recursive descent. parse walks the
 * characters and gathers plain text; when it meets a marker it asks link, emphasis or closingTicks
 * whether a matching end exists, and a marker without one becomes plain text. Link texts and
 * emphasised text are parsed again with an extended copy of the surrounding style, so styles nest.
 * Each finished piece goes through add into one shared list, which is why gathered plain text must
 * be flushed before a styled piece is added.
 */
#include "MarkdownInline.h"

namespace {
// The styles in force around a piece of text; passed by value into nested parses so that an inner
// style ends with its run.
struct Style {
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    QString link;
};

bool isSpace(QChar c)
{
    return c.isSpace();
}

bool isAsciiPunct(QChar c)
{
    // Both tests are needed: Unicode files characters such as "~", "`", "<" and "|" under symbols,
    // not punctuation.
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

// `at` must be a valid index; the result is then at least 1, so callers that skip a run always
// move on.
qsizetype runLength(const QString& text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == text[at])
        ++end;
    return end - at;
}

class Parser {
public:
    explicit Parser(QList<MarkdownSpan>& out)
        : out(out)
    {
    }

    void parse(const QString& text, const Style& style)
    {
        QString plain;
        const auto flush = [&] {
            add(plain, style, false);
            plain.clear();
        };
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            // A backslash before a letter, a blank or the end of the text falls through and stays
            // visible.
            if (c == u'\\' && i + 1 < text.size() && isAsciiPunct(text[i + 1])) {
                plain += text[i + 1];
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype n = runLength(text, i);
                // The closing run must be exactly as long as the opening one, so "``a`b``" holds
                // the text "a`b".
                const qsizetype close = closingTicks(text, i + n, n);
                if (close < 0) {
                    // The whole run is taken as text; going on one tick at a time would try its
                    // tail as a shorter opener.
                    plain += text.mid(i, n);
                    i += n;
                    continue;
                }
                flush();
                // The content is not parsed, so markers and backslashes in it show as typed, but
                // the surrounding style still applies.
                add(codeText(text.mid(i + n, close - i - n)), style, true);
                i = close + n;
                continue;
            }
            if (c == u'[') {
                // When this is no link, the bracket ends up as plain text at the bottom of the
                // loop and the text after it is parsed normally.
                if (const auto end = link(text, i, style, flush)) {
                    i = *end;
                    continue;
                }
            }
            if (c == u'<') {
                const qsizetype close = text.indexOf(u'>', i + 1);
                const QString inside = close < 0 ? QString() : text.mid(i + 1, close - i - 1);
                if (isAutolink(inside)) {
                    flush();
                    Style linked = style;
                    linked.link = inside;
                    add(inside, linked, false);
                    i = close + 1;
                    continue;
                }
            }
            if (c == u'*' || c == u'_' || c == u'~') {
                if (const auto end = emphasis(text, i, style, flush)) {
                    i = *end;
                    continue;
                }
                // Taken whole for the same reason as unmatched ticks: in "~~~a~~" a step of one
                // character would leave "~~a~~" and strike the "a" through.
                const qsizetype n = runLength(text, i);
                plain += text.mid(i, n);
                i += n;
                continue;
            }
            plain += c;
            ++i;
        }
        flush();
    }

private:
    static qsizetype closingTicks(const QString& text, qsizetype from, qsizetype n)
    {
        for (qsizetype j = from; j < text.size();) {
            if (text[j] != u'`') {
                ++j;
                continue;
            }
            const qsizetype run = runLength(text, j);
            if (run == n)
                return j;
            j += run;
        }
        return -1;
    }

    // A code span's content: one blank at each end dropped when both are there.
    static QString codeText(const QString& inside)
    {
        // This lets a span begin or end with a tick: "`` `a` ``" gives "`a`". Content made of
        // blanks alone is kept as it is.
        if (inside.size() >= 2 && inside.startsWith(u' ') && inside.endsWith(u' ') && !inside.trimmed().isEmpty())
            return inside.mid(1, inside.size() - 2);
        return inside;
    }

    static bool isAutolink(const QString& inside)
    {
        if (inside.isEmpty() || inside.contains(u' ') || inside.contains(u'<'))
            return false;
        const qsizetype colon = inside.indexOf(u':');
        // At least two characters must precede the colon and the first must be a letter: "https:"
        // passes, "a:b" and text without a colon do not.
        return colon >= 2 && inside.left(colon).front().isLetter();
    }

    // "[text](address)" from `at`; the index after it, or nothing when it is no link.
    template <typename Flush>
    std::optional<qsizetype> link(const QString& text, qsizetype at, const Style& style, const Flush& flush)
    {
        // Counts nested brackets, so "[a [b] c](x)" closes at the last "]"; escaped brackets are
        // skipped and do not count.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype j = at; j < text.size(); ++j) {
            if (text[j] == u'\\') {
                ++j;
                continue;
            }
            if (text[j] == u'[')
                ++depth;
            else if (text[j] == u']' && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u'(')
            return std::nullopt;
        // The address runs to the first ")" after the opening bracket.
        const qsizetype end = text.indexOf(u')', close + 2);
        if (end < 0)
            return std::nullopt;
        const QString target = text.mid(close + 2, end - close - 2).trimmed();
        const qsizetype blank = target.indexOf(u' ');
        flush();
        Style linked = style;
        // What follows the first blank, such as a quoted title, is dropped.
        linked.link = blank < 0 ? target : target.left(blank);
        // Parsed again with the link set, so "[**a**](x)" becomes a strong run that carries the
        // address.
        parse(text.mid(at + 1, close - at - 1), linked);
        return end + 1;
    }

    // A delimited run from `at` ("*", "**", "***", "_", "__", "~~"); the index after its
    // closing run, or nothing when the run opens nothing.
    template <typename Flush>
    std::optional<qsizetype> emphasis(const QString& text, qsizetype at, const Style& style, const Flush& flush)
    {
        const QChar mark = text[at];
        const qsizetype n = runLength(text, at);
        // Strikethrough needs exactly two tildes; "*" and "_" open with one to three.
        if ((mark == u'~' && n != 2) || n > 3)
            return std::nullopt;
        const qsizetype after = at + n;
        // A marker followed by white space opens nothing, which keeps "2 * 3 * 4" as typed.
        if (after >= text.size() || isSpace(text[after]))
            return std::nullopt;
        // An underscore inside a word opens nothing, so "snake_case_name" stays whole.
        if (mark == u'_' && at > 0 && text[at - 1].isLetterOrNumber())
            return std::nullopt;
        const qsizetype close = closingRun(text, after, mark, n);
        if (close < 0)
            return std::nullopt;
        flush();
        Style inner = style;
        if (mark == u'~')
            inner.strike = true;
        else {
            // One mark means emphasis, two mean strong, three mean both; what the surrounding
            // style already has is kept.
            inner.strong = inner.strong || n >= 2;
            inner.emphasis = inner.emphasis || n != 2;
        }
        parse(text.mid(after, close - after), inner);
        return close + n;
    }

    static qsizetype closingRun(const QString& text, qsizetype from, QChar mark, qsizetype n)
    {
        for (qsizetype j = from; j < text.size();) {
            if (text[j] == u'\\') {
                j += 2;
                continue;
            }
            if (text[j] != mark) {
                ++j;
                continue;
            }
            const qsizetype run = runLength(text, j);
            // j - 1 is a valid index because the search starts behind an opening run of at least
            // one character.
            const bool afterText = !isSpace(text[j - 1]);
            const bool wordBehind = j + run < text.size() && text[j + run].isLetterOrNumber();
            // Runs of another length are passed over whole: in "**a*b**" the single star is
            // skipped and the last two close. For "_" a letter or digit behind the run also rules
            // it out.
            if (run == n && afterText && !(mark == u'_' && wordBehind))
                return j;
            j += run;
        }
        return -1;
    }

    void add(const QString& text, const Style& style, bool code)
    {
        // flush often has nothing gathered, for instance when a line starts with a marker.
        if (text.isEmpty())
            return;
        MarkdownSpan span{text, style.strong, style.emphasis, code, style.strike, style.link};
        // Neighbours of equal style are joined, so "**a**__b__" yields one strong run "ab".
        if (!out.isEmpty()) {
            MarkdownSpan& last = out.last();
            if (last.strong == span.strong && last.emphasis == span.emphasis && last.code == span.code
                && last.strike == span.strike && last.link == span.link) {
                last.text += text;
                return;
            }
        }
        out.append(std::move(span));
    }

    // The caller's list, which must outlive the parser; nested parses append to it in reading
    // order.
    QList<MarkdownSpan>& out;
};
}

QList<MarkdownSpan> MarkdownInline::spans(const QString& text)
{
    QList<MarkdownSpan> out;
    Parser(out).parse(text, {});
    return out;
}
