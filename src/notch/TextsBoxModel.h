#pragma once
#include <QList>
#include <QString>
#include <optional>

// The rules of the texts box, which shows a project's TEXTE.md in the review sheet: headings
// and body lines, each body line's bold, italic, code and links as rich text. The file is
// written by agents, so every text is escaped and only http(s) addresses become links; no
// images and nothing from outside is loaded.
namespace TextsBoxModel {
inline const QString kTitle = QStringLiteral("Die Texte");
inline const QString kMissing = QStringLiteral("TEXTE.md fehlt. Lass die Stufe noch einmal laufen („Ändern lassen“).");

struct Line {
    enum class Kind { title, heading, body };
    Kind kind = Kind::body;
    // Plain text for headings, rich text for body lines.
    QString text;
    // Counted from 0 over every line of the file, so rows keep their identity.
    int number = 0;

    bool operator==(const Line&) const = default;
};

// The file as UTF-8 text; none when it cannot be read.
std::optional<QString> read(const QString& path);
// One entry per line that is not blank: "# " a title, any other "#" a heading, else a body line.
QList<Line> lines(const QString& text);
// One line's inline Markdown as escaped rich text, its spaces kept.
QString richText(const QString& line);
// Whether a link of the texts may be opened: http and https only.
bool opens(const QString& address);
}
