#pragma once
#include <QString>
#include <optional>

namespace Text {
// Trimmed of blanks and line breaks, or nothing when that leaves no text.
std::optional<QString> nonEmpty(const QString& text);
// The text as it is, or nothing when it holds only blanks and line breaks.
std::optional<QString> nilIfBlank(const QString& text);
// Trimmed of blanks and tabs at both ends only (line breaks and other spaces stay).
QString trimBlanksAndTabs(const QString& text);
// Trimmed; longer than `max` user-perceived characters: the first `max` of them and " …".
QString clip(const QString& text, int max);
// Number of user-perceived characters (grapheme clusters).
int characterCount(const QString& text);
// The first `count` user-perceived characters.
QString leftCharacters(const QString& text, int count);
// For places that take a text as rich text whenever it looks like it (tooltips, item tooltips,
// auto-format labels): the text itself when Qt would show it plainly anyway, else escaped and
// wrapped so that its markup shows as characters and its line breaks and blanks stay.
QString verbatim(const QString& text);
// The bytes as UTF-8 text; nothing when they are not valid UTF-8.
std::optional<QString> strictUtf8(const QByteArray& bytes);
}
