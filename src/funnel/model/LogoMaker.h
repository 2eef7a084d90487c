#pragma once
#include "projects/FunnelConfig.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

// The generated word-mark of a brand: its name in the heading font, optionally one accented
// part (first or last letter, second word, an added dot) and a symbol in front (circle,
// square, monogram tile). Marks are laid out in logo units, 64 high; the text starts at 0,
// or at 62 behind a symbol, is set at size 40 and leaves 8 units after it.
//
// Measuring and the PNG need a QGuiApplication; register the shipped fonts before the first
// call, because each family is looked up once and the answer is kept. Safe on any thread.
namespace LogoMaker {
// The display text in three pieces; the accent is drawn in the accent colour.
struct Parts {
    QString before;
    QString accent;
    QString after;
    bool operator==(const Parts&) const = default;
};

// `text`, upper-cased by Unicode rules when `uppercase` is set.
QString displayText(const FunnelConfig::LogoGenerator& settings);
// The display text split by the `accent` setting; for "dot" the accent is an added ".".
Parts split(const FunnelConfig::LogoGenerator& settings);
// At most two upper-case initials: of the first two words (split at blanks and hyphens),
// else the first two characters.
QString initials(const QString& text);
// `text` escaped for XML text and attribute values (apostrophes stay).
QString xml(const QString& text);
// The font the mark's text is measured and drawn in, at the pixel size `size`: the family
// when the system has it, else the system font (fixed-width for "JetBrains Mono").
QFont font(const QString& family, int weight, int size);
// The display text's width at `size` with the letter spacing, in logo units, rounded up.
int textWidth(const FunnelConfig::LogoGenerator& settings, int size);
// Where the text starts: 0 without a symbol, 62 with any other `symbol` value.
int textX(const FunnelConfig::LogoGenerator& settings);
// The mark's whole width: text start, text width at 40 and 8 units after it.
int width(const FunnelConfig::LogoGenerator& settings);
// The mark as an SVG document of five lines; colours, family and `fallback` (a CSS font
// stack after the family) are written escaped. An unknown `symbol` draws none.
QString svg(const FunnelConfig::LogoGenerator& settings, const QString& textColor, const QString& accentColor,
            const QString& onAccent, const QString& fallback);
// The mark as PNG bytes, 512 pixels wide on a transparent ground, colours that cannot be
// read drawn white; nothing when the image cannot be made. Same input, same bytes.
std::optional<QByteArray> png(const FunnelConfig::LogoGenerator& settings, const QString& textColor,
                              const QString& accentColor, const QString& onAccent);
// A 64 by 64 SVG icon: a rounded tile in `fill` with `initials` in `onFill`.
QString favicon(const QString& fontFamily, const QString& initials, const QString& fill, const QString& onFill,
                const QString& fallback);
// The six ready-made marks of the logo picker for `text` (trimmed; "Dein Name" when blank):
// variants 1 to 5 in the `heading` family, 6 in the `body` family.
QList<FunnelConfig::LogoGenerator> variants(const QString& text, const QString& heading, const QString& body);
}
