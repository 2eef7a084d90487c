/*
 * Turns the choices of the style step into edits of the draft's document. Most edits copy the
 * config, change the copy and pass it to store(), which drops an edit that changes nothing;
 * toggleDirection() goes through the draft's depth answers instead. setColor() and setMode()
 * rebuild the whole colour set with derived(). apply() writes single colours past it, so a
 * suggestion taken for a text colour lasts until the next setColor() or re-deriving setMode().
 */
#include "FunnelStepBrandModel.h"
#include "projects/DesignBase.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/DepthFieldModel.h"
#include "funnel/wizard/PreviewFont.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
// One threshold serves the text choice in derived(), the mode in setColor() and the preset test in
// setMode(), so the three agree on what is dark.
constexpr double kDarkBelow = 0.35;
constexpr double kSurfaceShare = 0.06;
constexpr double kMutedShare = 0.3;
constexpr double kMutedContrast = 4.5;
const QString kDarkText = QStringLiteral("#f2f3f4");
const QString kLightText = QStringLiteral("#141414");
const QString kDarkBackground = QStringLiteral("#0b0c0e");
const QString kLightBackground = QStringLiteral("#fafaf8");

void store(FunnelDraft& draft, const FunnelConfig& next)
{
    // Compares whole documents, so choosing what is already set never reaches setConfig().
    if (next != draft.config())
        draft.setConfig(next);
}

int byte(float component)
{
    // Clamped before scaling, so 1.2 gives 255 and -0.1 gives 0; 0.5 becomes 127.5 and rounds to
    // 128.
    return int(std::round(std::clamp(double(component), 0.0, 1.0) * 255));
}

QString decimal(double value)
{
    // The C locale keeps the point, where a German one would write a comma. One decimal rounds, so
    // 4.46 shows as 4.5.
    return QLocale::c().toString(value, 'f', 1);
}

std::optional<QString> path(const QString& text)
{
    // Gives "no file" a single form, so clearing a file that is not set compares as unchanged in
    // store().
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
}

bool FunnelStepBrandModel::isDarkGround(const QString& background)
{
    // The comparison is strict: a luminance of exactly 0.35 counts as light.
    return ColorMath::luminance(background) < kDarkBelow;
}

FunnelConfig::Colors FunnelStepBrandModel::derived(const QString& background, const QString& primary, const QString& accent)
{
    const QString text = isDarkGround(background) ? kDarkText : kLightText;
    // The braces fill Colors by position and every value is a text, so reordering the struct's
    // fields would swap colours without a compile error. The muted colour starts from the text, is
    // mixed with the background and is then passed to fix() with the 4.5 it has to reach.
    return {primary,
            ColorMath::onColor(primary),
            accent,
            background,
            ColorMath::mix(background, text, kSurfaceShare),
            text,
            ColorMath::fix(ColorMath::mix(text, background, kMutedShare), background, kMutedContrast)};
}

QColor FunnelStepBrandModel::swatch(const QString& color)
{
    const auto rgb = ColorMath::rgb(color);
    return rgb ? QColor::fromRgbF(float(rgb->red), float(rgb->green), float(rgb->blue)) : QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QString FunnelStepBrandModel::hexString(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    // Wide-gamut colours keep components outside 0…1; they are clamped like any other.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!rgb.isValid())
        return QStringLiteral("#000000");
    // Two digits with a zero fill keep the length fixed: red 1, green 0.5 and blue 0 give
    // "#ff8000".
    return QStringLiteral("#%1%2%3")
        .arg(byte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.blueF()), 2, 16, QLatin1Char('0'));
}

std::optional<QString> FunnelStepBrandModel::typedColor(const QString& text)
{
    // Both tests must pass, so "ff0000" without the hash is refused, while "#ABC" comes back as
    // "#abc".
    if (!text.startsWith(QLatin1Char('#')) || !ColorMath::rgb(text))
        return std::nullopt;
    return text.toLower();
}

QString FunnelStepBrandModel::issueLabel(const ColorMath::Issue& issue)
{
    // The three texts go in with one arg() call, so a percent sign and digit inside the issue's
    // text is not taken for a placeholder.
    return QStringLiteral("%1: %2:1, nötig %3:1").arg(issue.text, decimal(issue.ratio), decimal(issue.need));
}

QString FunnelStepBrandModel::suggestionLabel(const QString& suggestion)
{
    return QStringLiteral("Vorschlag %1 übernehmen").arg(suggestion);
}

bool FunnelStepBrandModel::isAuto(const FunnelConfig& config)
{
    return config.brand.paletteId == kAuto;
}

bool FunnelStepBrandModel::showsDirections(const FunnelConfig& config)
{
    return isAuto(config) && DesignBases::of(config) == DesignBase::frei;
}

bool FunnelStepBrandModel::isDirectionChosen(const FunnelConfig& config, const ArtDirection& direction)
{
    // A missing answer map or a missing key both read as not chosen.
    return config.depth && config.depth->contains(kDirectionKey) && config.depth->value(kDirectionKey) == direction.id;
}

QString FunnelStepBrandModel::fontPairLabel(const FontPair& pair)
{
    return PreviewFont::installed().contains(pair.heading.family) ? pair.name
                                                                  : pair.name + QStringLiteral(" · Vorschau ähnlich");
}

const QList<DepthQuestion>& FunnelStepBrandModel::tasteQuestions()
{
    static const QList<DepthQuestion> questions{
        {QStringLiteral("wirkung"), QStringLiteral("Wie soll es wirken?"),
         QStringLiteral("Drei Wörter oder ein Vergleich: „wie ein guter Buchladen“"), 2},
        {QStringLiteral("vorbilder"), QStringLiteral("Was gefällt dir?"),
         QStringLiteral("Links oder Marken, gern aus anderen Branchen – und was genau daran"), 2},
        {QStringLiteral("nicht"), QStringLiteral("Was willst du auf keinen Fall?"),
         QStringLiteral("z. B. kein Schwarz, keine Stockfotos"), 2}};
    return questions;
}

void FunnelStepBrandModel::chooseOwnLook(FunnelDraft& draft)
{
    FunnelConfig next = draft.config();
    next.brand.paletteId = kAuto;
    store(draft, next);
}

void FunnelStepBrandModel::chooseExistingBrand(FunnelDraft& draft)
{
    if (!isAuto(draft.config()))
        return;
    FunnelConfig next = draft.config();
    next.brand.paletteId = kCustom;
    store(draft, next);
}

void FunnelStepBrandModel::toggleDirection(FunnelDraft& draft, const ArtDirection& direction)
{
    draft.setDepth(kDirectionKey,
                         isDirectionChosen(draft.config(), direction) ? std::nullopt : std::optional<QString>(direction.id));
}

void FunnelStepBrandModel::setMode(FunnelDraft& draft, const QString& mode)
{
    FunnelConfig next = draft.config();
    FunnelConfig::BrandInfo& brand = next.brand;
    brand.mode = mode;
    // Any mode other than "dark" is handled as light, though the text is stored as given.
    const bool dark = mode == QStringLiteral("dark");
    // A light preset set to "light" keeps its palette and colours, and so does "auto" with a
    // fitting ground. A custom palette is re-derived in every case, which replaces its own
    // background with the standard one for the mode.
    if (brand.paletteId == kCustom || isDarkGround(brand.colors.background) != dark) {
        brand.paletteId = kCustom;
        // Primary and accent are carried over; the other five colours are made new.
        brand.colors = derived(dark ? kDarkBackground : kLightBackground, brand.colors.primary, brand.colors.accent);
    }
    store(draft, next);
}

void FunnelStepBrandModel::setColor(FunnelDraft& draft, ColorField field, const QString& color)
{
    FunnelConfig next = draft.config();
    FunnelConfig::BrandInfo& brand = next.brand;
    FunnelConfig::Colors copy = brand.colors;
    // The member pointer lets one function serve several fields. Just background, primary and
    // accent go on into derived(), so a value set here for another field would be lost.
    copy.*field = color;
    brand.paletteId = kCustom;
    brand.colors = derived(copy.background, copy.primary, copy.accent);
    // The mode follows the new ground, so a dark background chosen in light mode switches the mode
    // as well.
    brand.mode = isDarkGround(copy.background) ? QStringLiteral("dark") : QStringLiteral("light");
    store(draft, next);
}

bool FunnelStepBrandModel::typeColor(FunnelDraft& draft, ColorField field, const QString& text)
{
    const auto color = typedColor(text);
    if (color)
        setColor(draft, field, *color);
    return color.has_value();
}

void FunnelStepBrandModel::apply(FunnelDraft& draft, const QString& issueId, const QString& suggestion)
{
    FunnelConfig next = draft.config();
    FunnelConfig::Colors& colors = next.brand.colors;
    // The suggestion is stored without derived(), which would replace it. An unknown id changes no
    // colour but still makes the palette custom.
    if (issueId == QStringLiteral("text"))
        colors.text = suggestion;
    else if (issueId == QStringLiteral("muted"))
        colors.muted = suggestion;
    else if (issueId == QStringLiteral("button"))
        colors.onPrimary = suggestion;
    else if (issueId == QStringLiteral("primary")) {
        colors.primary = suggestion;
        // The button's text sits on the primary, so it is chosen again for the new one.
        colors.onPrimary = ColorMath::onColor(suggestion);
    }
    next.brand.paletteId = kCustom;
    store(draft, next);
}

void FunnelStepBrandModel::setLogoMode(FunnelDraft& draft, const QString& mode)
{
    FunnelConfig next = draft.config();
    next.brand.logo.mode = mode;
    store(draft, next);
}

void FunnelStepBrandModel::setLogoFile(FunnelDraft& draft, const QString& file)
{
    FunnelConfig next = draft.config();
    next.brand.logo.uploadFile = path(file);
    store(draft, next);
}

void FunnelStepBrandModel::setPortrait(FunnelDraft& draft, const QString& file)
{
    FunnelConfig next = draft.config();
    next.brand.portraitFile = path(file);
    store(draft, next);
}
