#pragma once
#include "projects/FunnelConfig.h"

#include <QList>
#include <QString>
#include <optional>

// The colour arithmetic of brand palettes: reading colour texts, WCAG 2 luminance and
// contrast, the readable text colour on a background, blending, and the correction that
// pushes a colour toward black or white until it reaches a contrast. Pure functions, safe
// on any thread.
namespace ColorMath {
// Red, green and blue in 0 to 1 (the byte value divided by 255).
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One failed check of a palette.
struct Issue {
    // "text", "muted", "button" or "primary".
    QString id;
    // The German label shown to the user.
    QString text;
    double ratio = 1;
    double need = 4.5;
    // A colour text that passes.
    std::optional<QString> suggestion;
    bool operator==(const Issue&) const = default;
};

// "#rrggbb", "rgb" (also upper case, without "#", with blanks or tabs around) as
// components; nothing for any other text.
std::optional<Rgb> rgb(const QString& color);
// The relative luminance in 0 to 1; 0 for a text that cannot be read.
double luminance(const QString& color);
// The contrast ratio, 1 to 21; order does not matter.
double ratio(const QString& a, const QString& b);
// "#0a0a0a" or "#ffffff", whichever contrasts more with `background` (a tie gives "#0a0a0a").
QString onColor(const QString& background);
// `a` blended toward `b` by `fraction` (clamped per component), as "#rrggbb"; `a` unchanged
// when either cannot be read.
QString mix(const QString& a, const QString& b, double fraction);
// `color` as given when it already reaches `target` on `background`; else the first blend
// toward black (light background) or white (dark one) in steps of 0.05 that does; else
// that end colour itself. When only the other end reaches the target, it goes that way.
QString fix(const QString& color, const QString& background, double target);
// The failed checks of text, muted text, button text and primary colour, in that order,
// each with a suggestion that passes; empty when the palette is readable.
QList<Issue> check(const FunnelConfig::Colors& colors);
}
