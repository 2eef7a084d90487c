#pragma once
#include <QList>
#include <QString>
#include <optional>

// One run of a line's text with the inline styles Markdown gave it.
struct MarkdownSpan {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    bool strike = false;
    // The link's address; empty when the run is no link.
    QString link;

    bool operator==(const MarkdownSpan&) const = default;
};

// The inline Markdown of one line, read by a small parser of our own: emphasis and strong
// emphasis with "*" or "_", code spans, "~~" strikethrough, links "[text](address)" and
// "<address>", backslash escapes. Nothing here is a block: a "#" or "-" at the start stays text.
// Unmatched markers show as typed. White space is kept as it stands.
namespace MarkdownInline {
QList<MarkdownSpan> spans(const QString& text);
}
