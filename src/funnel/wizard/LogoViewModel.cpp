/*
 * Turns logo settings, brand colours and a height into the finished measures and colours of a
 * word-mark. The steps build on each other: the ground is settled first because the accent is
 * adjusted against it, and the font size comes before the symbol because tracking, symbol and gap
 * are fractions of it. A separate function gives the factor for text that is too wide.
 */
#include "LogoViewModel.h"
#include "funnel/model/ColorMath.h"

#include <algorithm>

namespace {
// A share of the mark's height, whereas the gap, shape, monogram, radius and initials shares below
// are multiples of the resulting font size.
constexpr qreal kFontShare = 0.72;
constexpr double kAccentContrast = 3;
constexpr qreal kGapShare = 0.3;
constexpr qreal kShapeShare = 1.05;
constexpr qreal kMonogramShare = 1.15;
constexpr qreal kSquareRadius = 0.24;
constexpr qreal kMonogramRadius = 0.3;
constexpr qreal kInitialsShare = 0.5;
constexpr qreal kSmallest = 0.5;

// An unknown name counts as no symbol, which also leaves the symbol's size and the gap at 0.
LogoViewModel::Symbol symbolOf(const QString& name)
{
    if (name == QStringLiteral("circle"))
        return LogoViewModel::Symbol::circle;
    if (name == QStringLiteral("square"))
        return LogoViewModel::Symbol::square;
    if (name == QStringLiteral("monogram"))
        return LogoViewModel::Symbol::monogram;
    return LogoViewModel::Symbol::none;
}
}

QFont::Weight LogoViewModel::weight(int weight)
{
    // Weights between the named steps fall to the lower one: 650 gives DemiBold.
    if (weight < 500)
        return QFont::Normal;
    if (weight < 600)
        return QFont::Medium;
    if (weight < 700)
        return QFont::DemiBold;
    if (weight < 800)
        return QFont::Bold;
    return QFont::ExtraBold;
}

LogoViewModel::Drawing LogoViewModel::drawing(const FunnelConfig::LogoGenerator& settings, const FunnelConfig::Colors& colors,
                                              qreal height, std::optional<bool> onLight)
{
    Drawing d;
    // Three cases, not two: an absent value means the brand's own colours and must be told apart
    // from false before the optional is dereferenced.
    if (!onLight) {
        d.ground = colors.background;
        d.text = colors.text;
    } else if (*onLight) {
        d.ground = QStringLiteral("#ffffff");
        d.text = QStringLiteral("#141414");
    } else {
        d.ground = QStringLiteral("#0a0a0a");
        d.text = QStringLiteral("#f2f3f4");
    }
    d.accent = ColorMath::fix(colors.primary, d.ground, kAccentContrast);
    // At height 100 this is 72; a circle is then 75.6 wide with radius 37.8, and the gap is 21.6.
    const qreal f = kFontShare * height;
    d.fontSize = f;
    d.weight = weight(settings.weight);
    d.tracking = f * settings.letterSpacing;
    d.symbol = symbolOf(settings.symbol);
    switch (d.symbol) {
    case Symbol::none:
        break;
    case Symbol::circle:
        d.symbolSize = kShapeShare * f;
        d.symbolRadius = d.symbolSize / 2;
        break;
    case Symbol::square:
        d.symbolSize = kShapeShare * f;
        d.symbolRadius = kSquareRadius * f;
        break;
    case Symbol::monogram:
        d.symbolSize = kMonogramShare * f;
        d.symbolRadius = kMonogramRadius * f;
        d.initials = LogoMaker::initials(settings.text);
        d.initialsSize = kInitialsShare * f;
        // Derived from the adjusted accent rather than the primary, because the accent is the
        // colour the initials stand on.
        d.onAccent = ColorMath::onColor(d.accent);
        break;
    }
    if (d.symbol != Symbol::none)
        d.gap = kGapShare * f;
    d.parts = LogoMaker::split(settings);
    return d;
}

qreal LogoViewModel::shrink(qreal textWidth, qreal room)
{
    if (textWidth <= room || textWidth <= 0)
        return 1;
    // Width 200 in room 150 gives 0.75. In room 50 the quotient 0.25 is raised to 0.5, so the text
    // remains wider than the room.
    return std::max(kSmallest, room / textWidth);
}
