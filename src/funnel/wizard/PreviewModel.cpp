/*
 * Derives the contents of the funnel preview from the document without changing it. Each text
 * takes the first filled field of a fixed sequence and ends in a stock text, so a new funnel still
 * shows something. The exception is the text for an uploaded logo, which may stay empty. Contrast
 * results and the card depend on whether the palette is "auto".
 */
#include "PreviewModel.h"
#include "core/Text.h"

namespace {
bool isAuto(const FunnelConfig& config)
{
    return config.brand.paletteId == QLatin1String("auto");
}

QString nameOrStock(const FunnelConfig& config)
{
    return config.project.name.isEmpty() ? QStringLiteral("Dein Name") : config.project.name;
}
}

FunnelConfig::Page PreviewModel::firstPage(const FunnelConfig& config)
{
    // A placeholder page qualifies here as long as it is enabled, while the page flow leaves it
    // out. The two can therefore start with different pages.
    for (const FunnelConfig::Page& page : config.funnel.pages)
        if (page.enabled)
            return page;
    FunnelConfig::Page blank;
    blank.id = QStringLiteral("x");
    blank.cta = QStringLiteral("Los geht's");
    return blank;
}

QString PreviewModel::headline(const FunnelConfig& config)
{
    // Only empty text moves on to the next choice; an outcome made of spaces is shown as it is.
    // The project name is the one field here that is not cut.
    if (!config.content.outcome.isEmpty())
        return Text::leftCharacters(config.content.outcome, kHeadline);
    if (!config.content.offer.isEmpty())
        return Text::leftCharacters(config.content.offer, kHeadline);
    if (!config.project.name.isEmpty())
        return config.project.name;
    return QStringLiteral("Deine Überschrift");
}

QString PreviewModel::subline(const FunnelConfig& config)
{
    if (!config.content.audience.isEmpty())
        return Text::leftCharacters(config.content.audience, kSubline);
    return QStringLiteral("Für wen dein Angebot ist und was sich danach ändert.");
}

QString PreviewModel::address(const FunnelConfig& config)
{
    if (!config.project.domain.isEmpty())
        return config.project.domain;
    // A slug "kurs" without a domain shows as "kurs.de".
    if (!config.project.slug.isEmpty())
        return config.project.slug + QStringLiteral(".de");
    return kExampleAddress;
}

FunnelConfig::LogoGenerator PreviewModel::generator(const FunnelConfig& config)
{
    FunnelConfig::LogoGenerator generator = config.brand.logo.generator;
    if (generator.text.isEmpty())
        generator.text = nameOrStock(config);
    return generator;
}

QString PreviewModel::logoText(const FunnelConfig& config)
{
    // Returns the name even when it is empty, so no stock name appears in place of an uploaded
    // logo.
    if (config.brand.logo.mode == QLatin1String("upload"))
        return config.project.name;
    return nameOrStock(config);
}

QList<FunnelConfig::Page> PreviewModel::flow(const FunnelConfig& config)
{
    QList<FunnelConfig::Page> pages;
    for (const FunnelConfig::Page& page : config.funnel.pages)
        if (page.enabled && !page.placeholder)
            pages.append(page);
    return pages;
}

bool PreviewModel::showsCard(const FunnelConfig& config)
{
    return !isAuto(config);
}

QList<ColorMath::Issue> PreviewModel::issues(const FunnelConfig& config)
{
    // With "auto" the stored colours are not checked at all, so they cannot raise hints about a
    // palette the user did not fix.
    return isAuto(config) ? QList<ColorMath::Issue>() : ColorMath::check(config.brand.colors);
}

std::optional<QString> PreviewModel::issueLabel(qsizetype count)
{
    if (count <= 0)
        return std::nullopt;
    // Only a count of exactly 1 goes without the plural ending.
    return QStringLiteral("%1 Kontrast-Hinweis%2 (Schritt Stil)").arg(count).arg(count == 1 ? QString() : QStringLiteral("e"));
}
