#include "Text.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QTextDocument>

std::optional<QString> Text::nonEmpty(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> Text::nilIfBlank(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString Text::trimBlanksAndTabs(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

int Text::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

namespace {

// Plain ASCII other than CR is one character per unit: when the first `count` + 1 units are
// such, the text has more than `count` characters and they end at unit `count`.
bool asciiBeyond(const QString& text, int count)
{
    if (text.size() <= count)
        return false;
    for (qsizetype i = 0; i <= count; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80 || unit == u'\r')
            return false;
    }
    return true;
}

// Where the first `count` characters of `text` end, when it has more than `count` of them;
// nothing otherwise. A grapheme boundary depends only on the text before it, so a prefix
// answers for the first clusters without analysing all of a long text.
std::optional<qsizetype> endOfCharacters(const QString& text, int count)
{
    if (asciiBeyond(text, count))
        return count;
    qsizetype window = qsizetype(count) + 16;
    for (;;) {
        const bool whole = window >= text.size();
        const qsizetype length = whole ? text.size() : window;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), length);
        int seen = 0;
        qsizetype end = 0;
        for (qsizetype next = finder.toNextBoundary(); next > 0 && (whole || next < length); next = finder.toNextBoundary()) {
            if (seen == count)
                return end;
            end = next;
            ++seen;
        }
        if (whole)
            return std::nullopt;
        window *= 4;
    }
}

}

QString Text::leftCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    if (text.size() <= count)
        return text;
    const auto end = endOfCharacters(text, count);
    return end ? text.left(*end) : text;
}

QString Text::clip(const QString& text, int max)
{
    const QString trimmed = text.trimmed();
    // A text no longer in UTF-16 units than `max` fits anyway.
    if (trimmed.size() <= max)
        return trimmed;
    const auto end = endOfCharacters(trimmed, max);
    return end ? trimmed.left(*end) + QStringLiteral(" …") : trimmed;
}

QString Text::verbatim(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

std::optional<QString> Text::strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
