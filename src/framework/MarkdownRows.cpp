/*
 * Cuts a Markdown document into the rows to be drawn and decides which links may open. rows drops
 * the front matter, splits at line feeds and asks row about each line on its own, so no state
 * passes from one line to the next. row tests the markers in turn, and a line that matches none is
 * a paragraph.
 */
#include "MarkdownRows.h"
#include "core/Text.h"

#include <QRegularExpression>

namespace {
QString trimmedLineBreaks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (from < to && isBreak(text[from]))
        ++from;
    // The check against `from` keeps the ends from crossing when the text is nothing but line
    // breaks.
    while (to > from && isBreak(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Bars at both ends dropped, the inner ones shown as a middle dot with room on both sides.
QString tableText(const QString& line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    // Every bar at the ends goes, so empty outer cells vanish with them: "||a|b|" gives "a  ·  b".
    while (from < to && line[from] == u'|')
        ++from;
    while (to > from && line[to - 1] == u'|')
        --to;
    return line.mid(from, to - from).replace(u'|', QStringLiteral("  ·  "));
}
}

QString MarkdownRows::withoutFrontMatter(const QString& md)
{
    if (!md.startsWith(QStringLiteral("---")))
        return md;
    // The search starts at the line feed right behind the opening dashes, so an empty block
    // "---\n---" closes too.
    const qsizetype close = md.indexOf(QStringLiteral("\n---"), 3);
    if (close < 0)
        return md;
    // Four characters are the line feed and the three dashes.
    return trimmedLineBreaks(md.mid(close + 4));
}

std::optional<MarkdownRow> MarkdownRows::row(const QString& raw)
{
    using Kind = MarkdownRow::Kind;
    const QString line = Text::trimBlanksAndTabs(raw);
    if (line.isEmpty())
        return MarkdownRow{Kind::space, {}, {}};
    // Each marker ends in a blank, so "## x" cannot match "# " and the order is free; "#### x"
    // becomes a paragraph.
    const std::pair<QLatin1String, Kind> headings[] = {
        {QLatin1String("# "), Kind::heading1}, {QLatin1String("## "), Kind::heading2}, {QLatin1String("### "), Kind::heading3}};
    for (const auto& [marker, kind] : headings)
        if (line.startsWith(marker))
            return MarkdownRow{kind, line.mid(marker.size()), {}};
    if (line.startsWith(u'|')) {
        if (line.contains(QStringLiteral("---")))
            return std::nullopt;
        return MarkdownRow{Kind::table, tableText(line), {}};
    }
    if (line.startsWith(QStringLiteral("- ")))
        return MarkdownRow{Kind::bullet, line.mid(2), {}};
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.\\s"));
    // For "12. Text" the match is "12. ", so the text is "Text" and the number "12."; "1.5" lacks
    // the white space and stays a paragraph.
    if (const QRegularExpressionMatch match = numbered.match(line); match.hasMatch())
        return MarkdownRow{Kind::numbered, line.mid(match.capturedLength()), match.captured().trimmed()};
    return MarkdownRow{Kind::paragraph, line, {}};
}

QList<MarkdownRow> MarkdownRows::rows(const QString& md)
{
    QList<MarkdownRow> out;
    // Empty parts are kept: blank lines become space rows, and an empty document gives one such
    // row.
    const QStringList lines = withoutFrontMatter(md).split(u'\n');
    out.reserve(lines.size());
    for (const QString& line : lines)
        if (auto shown = row(line))
            out.append(std::move(*shown));
    return out;
}

bool MarkdownRows::mayOpen(const QUrl& url)
{
    // A list of allowed schemes: an address without a scheme and a "file:" address are both
    // refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}
