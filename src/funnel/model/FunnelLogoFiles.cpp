/*
 * Works out which logo files a funnel project gets and renders those that can be made from the
 * brand settings. The logo mode picks the branch: a generator logo is drawn through LogoMaker in
 * several colourings, while an upload yields only its target path and a favicon. `of` and `paths`
 * test the same conditions separately and share uploadPath, so a new mode or file has to be
 * entered in both.
 */
#include "FunnelLogoFiles.h"
#include "core/Text.h"
#include "funnel/model/ColorMath.h"
#include "funnel/model/LogoMaker.h"

#include <QFileInfo>

namespace {
// Light and dark name the ground the mark stands on, not the ink: the near-black text belongs to
// the light ground, the near-white one to the dark.
const QString kLightText = QStringLiteral("#141414");
const QString kDarkText = QStringLiteral("#f2f3f4");
const QString kLightGround = QStringLiteral("#ffffff");
const QString kDarkGround = QStringLiteral("#0a0a0a");
// Logos on a page need less contrast than body text.
constexpr double kLogoContrast = 3;

// The generator's settings with the project's name when no text was typed.
FunnelConfig::LogoGenerator generator(const FunnelConfig& config)
{
    // Works on a copy, so the project name fills in for this rendering without entering the
    // document. A text of blanks and tabs alone counts as empty.
    FunnelConfig::LogoGenerator settings = config.brand.logo.generator;
    if (Text::trimBlanksAndTabs(settings.text).isEmpty())
        settings.text = config.project.name;
    return settings;
}

// The initials come from the caller: the logo text for a generated mark, the project name for an
// upload. The font family is the generator's in both cases.
QByteArray favicon(const FunnelConfig& config, const QString& initialsOf)
{
    const auto& colors = config.brand.colors;
    return LogoMaker::favicon(config.brand.logo.generator.fontFamily, LogoMaker::initials(initialsOf),
                              colors.primary, colors.onPrimary, config.brand.fonts.heading.fallback)
        .toUtf8();
}

QList<FunnelLogoFiles::File> generated(const FunnelConfig& config)
{
    const FunnelConfig::LogoGenerator settings = generator(config);
    const auto& colors = config.brand.colors;
    const QString& fallback = config.brand.fonts.heading.fallback;
    const QString& primary = colors.primary;
    const bool dark = config.brand.mode == QLatin1String("dark");
    // The brand's own ground keeps its primary; the opposite ground gets a readable one.
    const QString onLight = dark ? ColorMath::fix(primary, kLightGround, kLogoContrast) : primary;
    // In light mode with primary "#ffee00", for example, "logo.svg" and "logo-hell.svg" keep that
    // colour and only this value passes through the contrast correction against "#0a0a0a"; in dark
    // mode the roles swap.
    const QString onDark = dark ? primary : ColorMath::fix(primary, kDarkGround, kLogoContrast);
    const QString onAccent = ColorMath::onColor(primary);
    const auto mark = [&](const QString& text, const QString& accent, const QString& ink) {
        return LogoMaker::svg(settings, text, accent, ink, fallback).toUtf8();
    };
    QList<FunnelLogoFiles::File> files{
        {QStringLiteral("brand/logo.svg"), mark(colors.text, primary, colors.onPrimary)},
        {QStringLiteral("brand/logo-hell.svg"), mark(kLightText, onLight, onAccent)},
        {QStringLiteral("brand/logo-dunkel.svg"), mark(kDarkText, onDark, onAccent)},
        {QStringLiteral("brand/favicon.svg"), favicon(config, settings.text)},
    };
    // The SVG marks serve the site without the bitmap.
    if (const auto png = LogoMaker::png(settings, colors.text, primary, colors.onPrimary))
        files.append({QStringLiteral("brand/logo.png"), *png});
    return files;
}

// "brand/logo.<extension in lower case>"; a file without extension keeps none.
QString uploadPath(const QString& upload)
{
    // suffix() takes what follows the last dot, so "Logo.Final.PNG" becomes "brand/logo.png".
    const QString extension = QFileInfo(upload).suffix().toLower();
    return extension.isEmpty() ? QStringLiteral("brand/logo") : QStringLiteral("brand/logo.") + extension;
}
}

QStringList FunnelLogoFiles::paths(const FunnelConfig& config)
{
    const FunnelConfig::Logo& logo = config.brand.logo;
    if (logo.mode == QLatin1String("generator"))
        return {QStringLiteral("brand/logo.svg"), QStringLiteral("brand/logo-hell.svg"), QStringLiteral("brand/logo-dunkel.svg"),
                QStringLiteral("brand/favicon.svg"), QStringLiteral("brand/logo.png")};
    // The optional must be tested before it is dereferenced. An upload mode without a chosen file
    // plans nothing, not even the favicon.
    if (logo.mode == QLatin1String("upload") && logo.uploadFile && !logo.uploadFile->isEmpty())
        return {uploadPath(*logo.uploadFile), QStringLiteral("brand/favicon.svg")};
    return {};
}

QList<FunnelLogoFiles::File> FunnelLogoFiles::of(const FunnelConfig& config)
{
    const FunnelConfig::Logo& logo = config.brand.logo;
    if (logo.mode == QLatin1String("generator"))
        return generated(config);
    // Must stay the same condition as in `paths`, otherwise planned and delivered files differ.
    if (logo.mode == QLatin1String("upload") && logo.uploadFile && !logo.uploadFile->isEmpty())
        return {{uploadPath(*logo.uploadFile), std::nullopt},
                {QStringLiteral("brand/favicon.svg"), favicon(config, config.project.name)}};
    return {};
}
