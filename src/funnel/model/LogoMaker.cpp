/*
 * Draws a logo of text and an optional symbol from one set of settings, as SVG markup or PNG
 * bytes, and also makes a favicon and a list of preset variants. Both logo outputs take their
 * coloured parts from `split` and their size from `width`, which measures with the font that
 * `font` picks. They share a canvas 64 units high, but the shapes are written out twice, in
 * `symbolElement` and `drawSymbol`, so the two must be changed together. The only state kept
 * between calls is the cache of available font families.
 */
#include "LogoMaker.h"
#include "core/Text.h"
#include "funnel/model/ColorMath.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// The SVG strings repeat these sizes as literal numbers (64, 40 and 20), so a change here must be
// made there too.
constexpr int kHeight = 64;
constexpr int kTextSize = 40;
constexpr int kMonogramSize = 20;
constexpr int kPngWidth = 512;
// Bounds a measured text width to one million units either way, which fits an `int` with ample
// room. `drawText` allows a hundredth of it, 10,000 units, as spacing for each letter.
constexpr double kWidthLimit = 1e6;

// Each family is asked for once: the answer does not change while the process runs, and
// the picker measures six marks on every keystroke.
bool familyAvailable(const QString& family)
{
    // QHash is not safe for concurrent changes, so the lock is held over look-up, query and
    // insert. The key is case-sensitive although the query is not: two spellings of one family
    // simply get an entry each.
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QMutexLocker lock(&mutex);
    const auto found = known.constFind(family);
    if (found != known.cend())
        return *found;
    const bool available = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    known.insert(family, available);
    return available;
}

// A family the system has comes in three weights only: regular, semibold and bold.
int familyWeight(int weight)
{
    // Weights in between fall to the step below: 500 gives 400 and 650 gives 600, while 800 is
    // capped at 700.
    return weight < 600 ? 400 : weight < 700 ? 600 : 700;
}

int systemWeight(int weight)
{
    // Rounds down to the next hundred between 400 and 800, so unlike `familyWeight` it keeps 500
    // and 800 apart from their neighbours.
    return weight >= 800 ? 800 : weight >= 700 ? 700 : weight >= 600 ? 600 : weight >= 500 ? 500 : 400;
}

QFont systemFont(const QString& family)
{
    // This is the one family whose substitute must have a fixed width; others get the general
    // system font.
    const bool fixed = family == QLatin1String("JetBrains Mono");
    return QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
}

QString joined(const LogoMaker::Parts& parts)
{
    // Includes the period that the "dot" accent adds, so the measured width and the painted line
    // both account for it.
    return parts.before + parts.accent + parts.after;
}

// Where the last user-perceived character of `text` starts.
qsizetype lastCharacterStart(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // An empty text has no previous boundary and the finder returns -1, which is raised to 0 so
    // that `accentLast` gets a valid index.
    return std::max<qsizetype>(finder.toPreviousBoundary(), 0);
}

LogoMaker::Parts accentLast(const QString& text)
{
    // "Anna" becomes "Ann" and the accent "a". Cutting at a grapheme boundary keeps an emoji or a
    // combined letter whole.
    const qsizetype start = lastCharacterStart(text);
    return {text.left(start), text.mid(start), {}};
}

QString attribute(const char* name, const QString& value)
{
    // The value goes in as it is, so callers escape free text with `xml` first. Passing both
    // arguments in one `arg` call keeps a "%1" inside the value from being replaced.
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
}

QString fontFamilyValue(const QString& family, const QString& fallback)
{
    // The family is in single quotes because the attribute itself uses double ones. The fallback
    // stays unquoted, as CSS requires for generic names such as sans-serif.
    return u'\'' + LogoMaker::xml(family) + QStringLiteral("', ") + LogoMaker::xml(fallback);
}

QString symbolElement(const FunnelConfig::LogoGenerator& settings, const QString& accent, const QString& onAccent,
                      const QString& fallback)
{
    // All three shapes are centred on (24, 32): the square runs from 4 to 44 across and 12 to 52
    // down, the monogram tile from 2 to 46 and 10 to 54.
    const QString fill = attribute("fill", LogoMaker::xml(accent));
    if (settings.symbol == QLatin1String("circle"))
        return QStringLiteral("<circle cx=\"24\" cy=\"32\" r=\"20\"") + fill + QStringLiteral("/>");
    if (settings.symbol == QLatin1String("square"))
        return QStringLiteral("<rect x=\"4\" y=\"12\" width=\"40\" height=\"40\" rx=\"9\"") + fill + QStringLiteral("/>");
    if (settings.symbol == QLatin1String("monogram"))
        return QStringLiteral("<rect x=\"2\" y=\"10\" width=\"44\" height=\"44\" rx=\"12\"") + fill
               + QStringLiteral("/><text x=\"24\" y=\"40\" text-anchor=\"middle\"")
               + attribute("font-family", fontFamilyValue(settings.fontFamily, fallback))
               + QStringLiteral(" font-size=\"20\" font-weight=\"800\"") + attribute("fill", LogoMaker::xml(onAccent))
               + u'>' + LogoMaker::xml(LogoMaker::initials(settings.text)) + QStringLiteral("</text>");
    return {};
}

QString spans(const LogoMaker::Parts& parts, const QString& accent)
{
    // The spans are joined without any white space, because the surrounding text element preserves
    // blanks and would show it as a gap.
    QString out;
    if (!parts.before.isEmpty())
        out += QStringLiteral("<tspan>") + LogoMaker::xml(parts.before) + QStringLiteral("</tspan>");
    if (!parts.accent.isEmpty())
        out += QStringLiteral("<tspan") + attribute("fill", LogoMaker::xml(accent)) + u'>'
               + LogoMaker::xml(parts.accent) + QStringLiteral("</tspan>");
    if (!parts.after.isEmpty())
        out += QStringLiteral("<tspan>") + LogoMaker::xml(parts.after) + QStringLiteral("</tspan>");
    return out;
}

QColor paintColor(const QString& text)
{
    const auto rgb = ColorMath::rgb(text);
    // A colour that cannot be parsed is painted white instead of failing the whole picture.
    return rgb ? QColor::fromRgbF(float(rgb->red), float(rgb->green), float(rgb->blue)) : QColor(Qt::white);
}

// Centred on (24, 32), inside the monogram tile.
void drawInitials(QPainter& painter, const FunnelConfig::LogoGenerator& settings, const QColor& color)
{
    const QFont font = LogoMaker::font(settings.fontFamily, 800, kMonogramSize);
    const QFontMetricsF metrics(font);
    const QString initials = LogoMaker::initials(settings.text);
    // `drawText` expects the baseline, so the top of the centred box is found first and the ascent
    // added: with ascent 18 and descent 6, the top is 20 and the baseline 38.
    const double top = kHeight / 2.0 - (metrics.ascent() + metrics.descent()) / 2;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(24 - metrics.horizontalAdvance(initials) / 2, top + metrics.ascent()), initials);
}

void drawSymbol(QPainter& painter, const FunnelConfig::LogoGenerator& settings, const QColor& accent,
                const QColor& onAccent)
{
    // An outline would make the shapes larger than their SVG counterparts, which have a fill only.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    if (settings.symbol == QLatin1String("circle")) {
        painter.drawEllipse(QRectF(4, 12, 40, 40));
    } else if (settings.symbol == QLatin1String("square")) {
        painter.drawRoundedRect(QRectF(4, 12, 40, 40), 9, 9);
    } else if (settings.symbol == QLatin1String("monogram")) {
        painter.drawRoundedRect(QRectF(2, 10, 44, 44), 12, 12);
        drawInitials(painter, settings, onAccent);
    }
}

// One laid-out line, so kerning and spacing run across the accent's edges; the box of
// ascent and descent is centred on y 32.
void drawText(QPainter& painter, const FunnelConfig::LogoGenerator& settings, const QColor& text,
              const QColor& accent)
{
    const LogoMaker::Parts parts = LogoMaker::split(settings);
    QFont font = LogoMaker::font(settings.fontFamily, settings.weight, kTextSize);
    // The setting is a share of the text size, like "em" in the SVG: 0.16 at size 40 gives 6.4
    // units per letter.
    font.setLetterSpacing(QFont::AbsoluteSpacing,
                          std::clamp(settings.letterSpacing * kTextSize, -kWidthLimit / 100, kWidthLimit / 100));
    QTextLayout layout(joined(parts), font);
    QTextCharFormat accentFormat;
    accentFormat.setForeground(accent);
    // Start and length count UTF-16 units, as `QString::size` does. An empty accent gives a range
    // of length 0 and colours nothing.
    layout.setFormats({{int(parts.before.size()), int(parts.accent.size()), accentFormat}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    // The pen colours the text outside the accent range; the format's foreground takes over inside
    // it.
    painter.setPen(text);
    const double top = kHeight / 2.0 - (line.ascent() + line.descent()) / 2;
    layout.draw(&painter, QPointF(LogoMaker::textX(settings), top));
}
}

QString LogoMaker::displayText(const FunnelConfig::LogoGenerator& settings)
{
    return settings.uppercase ? settings.text.toUpper() : settings.text;
}

LogoMaker::Parts LogoMaker::split(const FunnelConfig::LogoGenerator& settings)
{
    // Upper case comes before the split because it can change the length: "ß" becomes "SS", and
    // positions from the original text would no longer fit.
    const QString text = displayText(settings);
    if (settings.accent == QLatin1String("first")) {
        // The rest starts at `first.size()` and not at 1, since one visible character can take
        // several UTF-16 units.
        const QString first = Text::leftCharacters(text, 1);
        return {{}, first, text.mid(first.size())};
    }
    if (settings.accent == QLatin1String("last"))
        return accentLast(text);
    if (settings.accent == QLatin1String("secondWord")) {
        // Everything after the first blank is accented, and the blank stays in front: "Haus und
        // Hof" gives "Haus " and "und Hof". A single word has its last character accented instead.
        const qsizetype blank = text.indexOf(u' ');
        return blank < 0 ? accentLast(text) : Parts{text.left(blank + 1), text.mid(blank + 1), {}};
    }
    // The period exists only in these parts. `settings.text` stays without it, and so do the SVG's
    // title and label.
    if (settings.accent == QLatin1String("dot"))
        return {text, QStringLiteral("."), {}};
    return {text, {}, {}};
}

QString LogoMaker::initials(const QString& text)
{
    QString words = text;
    // Hyphens separate words here, and only the first two words count: "Anna-Lena Meyer" gives
    // "AL". A single word gives its first two characters, "Muster" becoming "MU".
    words.replace(u'-', u' ');
    const QStringList pieces = words.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() >= 2)
        return (Text::leftCharacters(pieces[0], 1) + Text::leftCharacters(pieces[1], 1)).toUpper();
    return Text::leftCharacters(Text::trimBlanksAndTabs(text), 2).toUpper();
}

QString LogoMaker::xml(const QString& text)
{
    QString out = text;
    // The ampersand must be replaced first, or the entities made below would be escaped again and
    // "<" would end as "&amp;lt;".
    out.replace(u'&', QLatin1String("&amp;"));
    out.replace(u'<', QLatin1String("&lt;"));
    out.replace(u'>', QLatin1String("&gt;"));
    out.replace(u'"', QLatin1String("&quot;"));
    return out;
}

QFont LogoMaker::font(const QString& family, int weight, int size)
{
    const bool available = familyAvailable(family);
    // The weight table has to match the font chosen here: a weight of 800 becomes 700 for an
    // available family but stays 800 for the system font. The size is in pixels, so it equals
    // canvas units.
    QFont font = available ? QFont(family) : systemFont(family);
    font.setWeight(QFont::Weight(available ? familyWeight(weight) : systemWeight(weight)));
    font.setPixelSize(size);
    // Unhinted advances do not depend on a screen, so a width repeats exactly.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int LogoMaker::textWidth(const FunnelConfig::LogoGenerator& settings, int size)
{
    const QString text = joined(split(settings));
    const QFontMetricsF metrics(font(settings.fontFamily, settings.weight, size));
    const int characters = Text::characterCount(text);
    // Spacing is counted between characters only: four characters at size 40 with 0.16 add 3 * 40
    // * 0.16 = 19.2 units.
    const double spacing = characters > 1 ? (characters - 1) * size * settings.letterSpacing : 0;
    // Rounded up so that a fraction of a unit is not cut off. NaN is caught separately below,
    // because it passes a clamp unchanged and has no valid `int` value.
    const double sum = std::ceil(metrics.horizontalAdvance(text) + spacing);
    // A hand-edited spacing can be absurd; keep the width a number later sums can hold.
    return std::isnan(sum) ? 0 : int(std::clamp(sum, -kWidthLimit, kWidthLimit));
}

int LogoMaker::textX(const FunnelConfig::LogoGenerator& settings)
{
    // The shapes end at x 44 or 46, so text starting at 62 keeps a gap of 18 or 16 units.
    return settings.symbol == QLatin1String("none") ? 0 : 62;
}

int LogoMaker::width(const FunnelConfig::LogoGenerator& settings)
{
    // The last 8 units are room on the right. A text 200 wide beside a symbol gives 62 + 200 + 8 =
    // 270.
    return textX(settings) + textWidth(settings, kTextSize) + 8;
}

QString LogoMaker::svg(const FunnelConfig::LogoGenerator& settings, const QString& textColor,
                       const QString& accentColor, const QString& onAccent, const QString& fallback)
{
    const QString w = QString::number(width(settings));
    // The label uses the text as typed, not the upper-case form, so assistive software reads the
    // plain name.
    const QString label = xml(settings.text);
    // `QString::number` ignores the user's locale, so the decimal sign is a point as CSS needs:
    // -0.02 gives "-0.020em".
    const QString spacing = QString::number(settings.letterSpacing, 'f', 3) + QStringLiteral("em");
    // The markup fixes the baseline at y 46, whereas the PNG centres the line by its font metrics.
    // Preserving white space keeps the blank that `split` leaves at the end of the first part.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"") + attribute("width", w)
           + QStringLiteral(" height=\"64\"") + attribute("viewBox", QStringLiteral("0 0 %1 64").arg(w))
           + QStringLiteral(" role=\"img\"") + attribute("aria-label", label) + QStringLiteral(">\n")
           + QStringLiteral("  <title>") + label + QStringLiteral("</title>\n")
           + QStringLiteral("  ") + symbolElement(settings, accentColor, onAccent, fallback) + u'\n'
           + QStringLiteral("  <text") + attribute("x", QString::number(textX(settings)))
           + QStringLiteral(" y=\"46\" xml:space=\"preserve\"")
           + attribute("font-family", fontFamilyValue(settings.fontFamily, fallback))
           + QStringLiteral(" font-size=\"40\"") + attribute("font-weight", QString::number(settings.weight))
           + attribute("letter-spacing", spacing) + attribute("fill", xml(textColor)) + u'>'
           + spans(split(settings), accentColor) + QStringLiteral("</text>\n")
           + QStringLiteral("</svg>\n");
}

std::optional<QByteArray> LogoMaker::png(const FunnelConfig::LogoGenerator& settings, const QString& textColor,
                                         const QString& accentColor, const QString& onAccent)
{
    // The picture is always 512 pixels wide and its height follows: a logo 256 units wide is
    // scaled by 2 and becomes 512 by 128. Strongly negative spacing can push the width to zero or
    // below, hence the lower bound of 1.
    const double scale = double(kPngWidth) / std::max(width(settings), 1);
    QImage image(kPngWidth, std::max(1, int(std::ceil(kHeight * scale))), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive())
        return std::nullopt;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // From here on the drawing functions work in the same 64-unit coordinates as the SVG.
    painter.scale(scale, scale);
    const QColor accent = paintColor(accentColor);
    drawSymbol(painter, settings, accent, paintColor(onAccent));
    drawText(painter, settings, paintColor(textColor), accent);
    // Painting has to be finished before the image is saved.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

QString LogoMaker::favicon(const QString& fontFamily, const QString& initials, const QString& fill,
                           const QString& onFill, const QString& fallback)
{
    // The initials are used as given, so the caller shortens them beforehand. Centring is left to
    // `text-anchor`, which means no font has to be measured.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n")
           + QStringLiteral("  <rect width=\"64\" height=\"64\" rx=\"14\"") + attribute("fill", xml(fill))
           + QStringLiteral("/>\n") + QStringLiteral("  <text x=\"32\" y=\"42\" text-anchor=\"middle\"")
           + attribute("font-family", fontFamilyValue(fontFamily, fallback))
           + QStringLiteral(" font-size=\"28\" font-weight=\"800\"") + attribute("fill", xml(onFill)) + u'>'
           + xml(initials) + QStringLiteral("</text>\n") + QStringLiteral("</svg>\n");
}

QList<FunnelConfig::LogoGenerator> LogoMaker::variants(const QString& text, const QString& heading,
                                                       const QString& body)
{
    const QString trimmed = Text::trimBlanksAndTabs(text);
    // The placeholder has two words, so the "secondWord" accent is visible before the user has
    // typed anything.
    const QString name = trimmed.isEmpty() ? QStringLiteral("Dein Name") : trimmed;
    const auto make = [&name](int variant, const QString& family, int weight, double spacing, bool uppercase,
                              const char* accent, const char* symbol) {
        return FunnelConfig::LogoGenerator{name,      family, weight, spacing, uppercase, QLatin1String(accent),
                                           QLatin1String(symbol), variant};
    };
    // The accent and symbol names must match those compared in `split`, `symbolElement` and
    // `drawSymbol`; an unknown one raises no error and just draws no accent or shape. Only the
    // sixth variant uses the body font.
    return {
        make(1, heading, 800, -0.02, false, "secondWord", "none"),
        make(2, heading, 700, 0.16, true, "first", "none"),
        make(3, heading, 700, -0.01, false, "none", "monogram"),
        make(4, heading, 800, -0.03, false, "dot", "none"),
        make(5, heading, 600, 0.12, true, "none", "square"),
        make(6, body, 600, 0, false, "last", "circle"),
    };
}
