/*
 * Computes contrast between colour texts and proposes replacements where it is too low. Everything
 * rests on rgb, which parses a text; luminance and ratio build on it, and onColor, fix and check
 * compare ratios. Text that cannot be parsed does not raise an error: it has the luminance of
 * black, and mix hands its first colour back unchanged.
 */
#include "ColorMath.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kBlack = QStringLiteral("#000000");
const QString kWhite = QStringLiteral("#ffffff");
const QString kInk = QStringLiteral("#0a0a0a");

// Accepts lower case only, so callers have to convert the text first, as rgb does.
bool allHexDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// Undoes the sRGB transfer curve, because luminance has to be summed from linear light. Very dark
// components lie on the straight part of the curve.
double linear(double component)
{
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// 0 to 1 as a byte, halves away from zero.
int toByte(double component)
{
    return int(std::round(std::clamp(component, 0.0, 1.0) * 255));
}

// Reaching the needed ratio exactly counts as passed.
std::optional<ColorMath::Issue> failing(const QString& id, const QString& label, double found, double need,
                                        const QString& suggestion)
{
    if (found >= need)
        return std::nullopt;
    return ColorMath::Issue{id, label, found, need, suggestion};
}
}

std::optional<ColorMath::Rgb> ColorMath::rgb(const QString& color)
{
    QString hex = Text::trimBlanksAndTabs(color).toLower();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    // Each digit of the short form is doubled: "#F80" arrives here as "f80" and becomes "ff8800".
    if (hex.size() == 3) {
        QString doubled;
        for (QChar digit : hex)
            doubled += QString(2, digit);
        hex = doubled;
    }
    // After this check toUInt cannot fail, so its result is used without asking for a status.
    if (hex.size() != 6 || !allHexDigits(hex))
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    return Rgb{((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

double ColorMath::luminance(const QString& color)
{
    const auto c = rgb(color);
    if (!c)
        return 0;
    return 0.2126 * linear(c->red) + 0.7152 * linear(c->green) + 0.0722 * linear(c->blue);
}

double ColorMath::ratio(const QString& a, const QString& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the result is at least 1. White on black gives 1.05 /
    // 0.05 = 21, and the added 0.05 also prevents a division by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString ColorMath::onColor(const QString& background)
{
    return ratio(background, kInk) >= ratio(background, kWhite) ? kInk : kWhite;
}

QString ColorMath::mix(const QString& a, const QString& b, double fraction)
{
    const auto from = rgb(a);
    const auto to = rgb(b);
    if (!from || !to)
        return a;
    const auto blend = [fraction](double x, double y) { return toByte(x + (y - x) * fraction); };
    return QString::asprintf("#%02x%02x%02x", blend(from->red, to->red), blend(from->green, to->green),
                             blend(from->blue, to->blue));
}

QString ColorMath::fix(const QString& color, const QString& background, double target)
{
    if (ratio(color, background) >= target)
        return color;
    QString direction = luminance(background) > 0.4 ? kBlack : kWhite;
    // A mid-tone ground can sit on the wrong side of that line: go the other way when only
    // that end reaches the target, so the answer passes whenever any blend can.
    const QString other = direction == kBlack ? kWhite : kBlack;
    // On a ground of luminance 0.3 the first choice is white, which reaches 1.05 / 0.35 = 3. Black
    // reaches 0.35 / 0.05 = 7, so a target of 4.5 turns the direction to black.
    if (ratio(direction, background) < target && ratio(other, background) >= target)
        direction = other;
    // Whole steps: adding 0.05 twenty times would pass 1.0 and lose the last step.
    for (int step = 1; step <= 20; ++step) {
        const QString candidate = mix(color, direction, step * 0.05);
        if (ratio(candidate, background) >= target)
            return candidate;
    }
    // Step 20 is already the end colour, so this is reached when that end misses the target too,
    // or when color cannot be read and each candidate was the same unchanged text.
    return direction;
}

QList<ColorMath::Issue> ColorMath::check(const FunnelConfig::Colors& colors)
{
    // The suggestions for text and muted can be met on every ground: where black and white
    // contrast equally, both still reach the square root of 21, about 4.58. The button text gets
    // one of the two fixed colours from onColor instead of a blend.
    const std::optional<Issue> found[] = {
        failing(QStringLiteral("text"), QStringLiteral("Text auf Hintergrund"), ratio(colors.text, colors.background),
                4.5, fix(colors.text, colors.background, 4.5)),
        failing(QStringLiteral("muted"), QStringLiteral("Zweite Zeilen (Platin) auf Hintergrund"),
                ratio(colors.muted, colors.background), 4.5, fix(colors.muted, colors.background, 4.5)),
        failing(QStringLiteral("button"), QStringLiteral("Knopf-Beschriftung auf Primärfarbe"),
                ratio(colors.onPrimary, colors.primary), 4.5, onColor(colors.primary)),
        failing(QStringLiteral("primary"), QStringLiteral("Primärfarbe auf Hintergrund (Knöpfe, Links)"),
                ratio(colors.primary, colors.background), 3, fix(colors.primary, colors.background, 3)),
    };
    QList<Issue> issues;
    for (const auto& issue : found)
        if (issue)
            issues.append(*issue);
    return issues;
}
