/*
 * Reads a Markdown text file and turns it into numbered lines for display. lines() splits the text
 * and strips headings to plain text, while body lines go through richText() to Inline, which
 * writes HTML. There step() hands each marker to a reader that appends its output and returns
 * where to go on; labels and emphasised text are read by a fresh Inline, so markers nest. Typed
 * text enters the HTML only in escaped form.
 */
#include "TextsBoxModel.h"
#include "core/Text.h"

#include <QFile>
#include <QUrl>

namespace {
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

bool isBlank(QStringView line)
{
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

bool isWordChar(QStringView text, qsizetype at)
{
    return at >= 0 && at < text.size() && text[at].isLetterOrNumber();
}

// Reads inline Markdown left to right; a marker without its closing partner stays as typed.
class Inline {
public:
    explicit Inline(QStringView text) : text(text) {}

    QString html()
    {
        QString out;
        qsizetype at = 0;
        // Each reader returns a position past the one it was given, so the loop ends.
        while (at < text.size())
            at = step(at, out);
        return out;
    }

private:
    qsizetype step(qsizetype at, QString& out)
    {
        const QChar c = text[at];
        if (c == QLatin1Char('`'))
            return code(at, out);
        if (c == QLatin1Char('['))
            return link(at, out);
        if (c == QLatin1Char('*') || c == QLatin1Char('_'))
            return emphasis(at, out);
        out += escaped(text.mid(at, 1));
        return at + 1;
    }

    qsizetype code(qsizetype at, QString& out)
    {
        const qsizetype end = text.indexOf(QLatin1Char('`'), at + 1);
        if (end < 0)
            return literal(at, 1, out);
        // Escaped but not read for markers: a*b* between backticks keeps its stars.
        out += QStringLiteral("<code>") + escaped(text.mid(at + 1, end - at - 1)) + QStringLiteral("</code>");
        return end + 1;
    }

    qsizetype link(qsizetype at, QString& out)
    {
        const qsizetype close = text.indexOf(QStringLiteral("]("), at + 1);
        const qsizetype end = close < 0 ? -1 : closingParen(close + 2);
        if (end < 0)
            return literal(at, 1, out);
        const QString label = Inline(text.mid(at + 1, close - at - 1)).html();
        const QString address = text.mid(close + 2, end - close - 2).trimmed().toString();
        // An address that may not open leaves just its label. Both values go into a single arg()
        // call, so a %2 in the address, as in %2F, is not taken for the label's place.
        if (TextsBoxModel::opens(address))
            out += QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), label);
        else
            out += label;
        return end + 1;
    }

    qsizetype emphasis(qsizetype at, QString& out)
    {
        const QChar mark = text[at];
        const bool strong = at + 1 < text.size() && text[at + 1] == mark;
        const QString marker = strong ? QString(2, mark) : QString(mark);
        // "_" inside a word (file_name) is no emphasis.
        if (mark == QLatin1Char('_') && isWordChar(text, at - 1))
            return literal(at, marker.size(), out);
        const qsizetype start = at + marker.size();
        qsizetype end = text.indexOf(marker, start);
        // A single marker skips doubled ones: in *a **b** c* the pairs at 3 and 6 are passed over
        // and the star at 10 closes, leaving **b** for the inner pass.
        while (!strong && end >= 0 && end + 1 < text.size() && text[end + 1] == mark)
            end = text.indexOf(marker, end + 2);
        // Covers a missing partner (-1) and an empty middle, as in ****. A closing _ right before
        // a letter or digit does not count, so _a_b stays as typed.
        if (end <= start || (mark == QLatin1Char('_') && isWordChar(text, end + marker.size())))
            return literal(at, marker.size(), out);
        const QString inner = Inline(text.mid(start, end - start)).html();
        out += strong ? QStringLiteral("<b>%1</b>").arg(inner) : QStringLiteral("<i>%1</i>").arg(inner);
        return end + marker.size();
    }

    // The ")" that closes an address, parentheses inside it counted; -1 when none does.
    qsizetype closingParen(qsizetype from) const
    {
        int depth = 0;
        for (qsizetype at = from; at < text.size(); ++at) {
            // For a(b)c) the first ) lowers the depth from 1 to 0; the second is met at 0 and is
            // the one returned.
            if (text[at] == QLatin1Char('('))
                ++depth;
            else if (text[at] == QLatin1Char(')') && depth-- == 0)
                return at;
        }
        return -1;
    }

    qsizetype literal(qsizetype at, qsizetype length, QString& out)
    {
        out += escaped(text.mid(at, length));
        return at + length;
    }

    // A view, not a copy: the string behind it must outlive this object.
    QStringView text;
};
}

std::optional<QString> TextsBoxModel::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Text::strictUtf8(file.readAll());
}

QList<TextsBoxModel::Line> TextsBoxModel::lines(const QString& text)
{
    QList<Line> out;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (int number = 0; number < all.size(); ++number) {
        QStringView line = all[number];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Skipped lines still count: "# A", an empty line and "B" give the numbers 0 and 2.
        if (isBlank(line))
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            // One # with a space makes a title; "## Text" and "#Text" are headings.
            const bool title = line.startsWith(QStringLiteral("# "));
            qsizetype start = 0;
            while (start < line.size() && (line[start] == QLatin1Char('#') || line[start] == QLatin1Char(' ')))
                ++start;
            out.append({title ? Line::Kind::title : Line::Kind::heading, line.mid(start).toString(), number});
            continue;
        }
        out.append({Line::Kind::body, richText(line.toString()), number});
    }
    return out;
}

QString TextsBoxModel::richText(const QString& line)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(Inline(line).html());
}

bool TextsBoxModel::opens(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test turns away forms such as http:page, which have a fitting scheme but name no
    // server.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
