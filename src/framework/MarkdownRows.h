#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One shown line of a Markdown document, as `MarkdownBlock` draws it.
struct MarkdownRow {
    enum class Kind { space, heading1, heading2, heading3, table, bullet, numbered, paragraph };
    Kind kind = Kind::paragraph;
    // The text after the line's marker; inline Markdown except in table rows.
    QString text;
    // The number with its dot of a numbered line ("12."), else empty.
    QString number;

    bool operator==(const MarkdownRow&) const = default;
};

// The line rules of the small Markdown view: front matter dropped, then one row per line
// feed (a carriage return stays in its line), three heading levels, table rows with their
// cells joined by dots, bullets, numbered lines and paragraphs. Nothing else is a block.
namespace MarkdownRows {
// The text after a front-matter block that opens the document, trimmed of line breaks; the
// document unchanged when it opens none.
QString withoutFrontMatter(const QString& md);
// The row of one line; nothing for a table's separator (or any table line holding "---").
std::optional<MarkdownRow> row(const QString& line);
QList<MarkdownRow> rows(const QString& md);
// Links in outside text open only as web or mail addresses.
bool mayOpen(const QUrl& url);
}
