#include "Text.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

std::optional<QString> Text::nonEmpty(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

int Text::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString Text::leftCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        position = next;
        ++seen;
    }
    return text.left(position);
}

QString Text::clip(const QString& text, int max)
{
    const QString trimmed = text.trimmed();
    // Counting clusters costs; a text no longer in UTF-16 units than `max` fits anyway.
    if (trimmed.size() <= max || characterCount(trimmed) <= max)
        return trimmed;
    return leftCharacters(trimmed, max) + QStringLiteral(" …");
}

std::optional<QString> Text::strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
