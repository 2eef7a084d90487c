/*
 * Fills a funnel-builder document from a scan, so that it starts with pages, colours and fonts
 * modelled on the scanned funnel. builderConfig() creates a default document and lets helpers
 * write one area each: project data, pages, colours and fonts. Measured values have to qualify: a
 * colour must parse and, as text, contrast enough with what lies under it, and a font must be
 * free. Otherwise a computed or fixed value takes its place, so a scan without usable colours
 * still gives a full palette.
 */
#include "FunnelHackConfig.h"
#include "FreeFonts.h"
#include "FunnelHack.h"
#include "FunnelScanResult.h"
#include "core/RawValue.h"
#include "core/Text.h"
#include "funnel/model/ColorMath.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "records/Project.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {
struct PageText {
    std::array<const char*, 2> kinds; // the second may be null
    const char* goal;
    const char* cta;
};

// The answer for a kind that no table row lists. With both kinds null it matches nothing itself.
const PageText kOtherPage{{nullptr, nullptr}, "Inhalt der Seite (siehe Scan)", "Weiter"};

const PageText& pageText(const QString& kind)
{
    static const PageText table[]{
        {{"landing", "landing-optin"},
         "Aufmerksamkeit gewinnen und zum nächsten Schritt führen",
         "Jetzt kostenlos sichern"},
        {{"optin", nullptr}, "E-Mail-Adresse bekommen", "Jetzt kostenlos sichern"},
        {{"danke", nullptr}, "Anmeldung bestätigen und nächsten Schritt zeigen", "Weiter"},
        {{"bestaetigung", nullptr}, "Bestätigung und Weiterleitung zum Angebot", "Weiter"},
        {{"upsell", nullptr}, "Zusatzangebot direkt nach der Entscheidung", "Jetzt sichern"},
        {{"sales", "angebot"}, "Angebot verständlich machen und verkaufen", "Jetzt sichern"},
        {{"checkout", nullptr}, "Kauf abschließen", "Zahlungspflichtig bestellen"},
    };
    // Compares the whole kind, case included, so "Landing" ends at the fallback. The null test
    // keeps an unused second slot out of the comparison.
    for (const PageText& entry : table)
        for (const char* known : entry.kinds)
            if (known && kind == QLatin1String(known))
                return entry;
    return kOtherPage;
}

// A page id not yet in `pages`: the title's slug, else with "-" and the page's position
// (counted on while that is taken too).
QString freePageId(const QString& title, const QList<FunnelConfig::Page>& pages)
{
    const auto taken = [&](const QString& id) {
        return std::any_of(pages.cbegin(), pages.cend(), [&](const FunnelConfig::Page& page) { return page.id == id; });
    };
    QString slug = FunnelWriter::slug(title);
    // A title that yields no slug gets a fixed one, so an id is never empty.
    if (slug.isEmpty())
        slug = QStringLiteral("seite");
    if (!taken(slug))
        return slug;
    // Starts at the position the new page will take: with two pages placed, one of them "upsell",
    // a second "upsell" becomes "upsell-3". The loop ends because `pages` is finite.
    for (qsizetype position = pages.size() + 1;; ++position)
        if (const QString id = slug + u'-' + QString::number(position); !taken(id))
            return id;
}

QList<FunnelConfig::Page> pagesOf(const FunnelScanResult& result, FunnelType type)
{
    QList<FunnelConfig::Page> pages;
    for (const FunnelScanResult::Step& step : result.steps) {
        const QString title = step.kindLabel.isEmpty() ? step.kind : step.kindLabel;
        FunnelConfig::Page page;
        page.id = freePageId(title, pages);
        page.title = title;
        page.goal = FunnelHackConfig::goal(step.kind);
        page.cta = FunnelHackConfig::cta(step.kind);
        page.optional = step.kind != QLatin1String("landing");
        pages.append(page);
    }
    // The last two default pages of the type follow the scanned ones, so a scan without steps
    // still gives two pages. last(2) requires a default list of at least two.
    pages.append(FunnelTypes::defaultPages(type).last(2));
    return pages;
}

// A colour role of the scan as "#rrggbb"; nothing when absent or no colour the document takes.
std::optional<QString> role(const FunnelScanResult& result, const char* key)
{
    const QString value = result.roles.value(QLatin1String(key));
    if (!ColorMath::rgb(value))
        return std::nullopt;
    // Mixing a colour with itself does not change it; the call only brings the value into the
    // "#rrggbb" form.
    return ColorMath::mix(value, value, 0);
}

// `wanted` when it reads at least 4.5 : 1 on `background`, else nothing.
std::optional<QString> readable(const std::optional<QString>& wanted, const QString& background)
{
    // 4.5 : 1 is the WCAG AA minimum for normal text. The test for a value comes first because
    // *wanted on an empty optional is undefined.
    if (wanted && ColorMath::ratio(*wanted, background) >= 4.5)
        return wanted;
    return std::nullopt;
}

void applyColors(FunnelConfig& config, const FunnelScanResult& result)
{
    FunnelConfig::Colors& colors = config.brand.colors;
    // The order counts: the background decides between dark and light and feeds surface, muted and
    // text, and primary must be set before accent and onPrimary use it.
    colors.background = role(result, "background").value_or(QStringLiteral("#ffffff"));
    // Button colour first, then accent, then a fixed green. If the scan has just one of the two
    // roles, this line and the next give primary and accent the same colour.
    colors.primary = role(result, "buttonBg").value_or(role(result, "accent").value_or(QStringLiteral("#2f6b52")));
    colors.accent = role(result, "accent").value_or(colors.primary);
    const bool dark = ColorMath::luminance(colors.background) < 0.35;
    const QString base = dark ? QStringLiteral("#f2f3f4") : QStringLiteral("#141414");
    colors.surface = ColorMath::mix(colors.background, base, 0.06);
    colors.muted = ColorMath::fix(ColorMath::mix(base, colors.background, 0.3), colors.background, 4.5);
    // A measured text colour that is too faint is dropped: #999999 on white reaches about 2.8 : 1,
    // so the text becomes #141414.
    colors.text = readable(role(result, "text"), colors.background).value_or(base);
    // Checked against primary and not the page background, because this text stands on the primary
    // colour.
    colors.onPrimary
        = readable(role(result, "buttonText"), colors.primary).value_or(ColorMath::onColor(colors.primary));
    config.brand.paletteId = QStringLiteral("custom");
    config.brand.mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString fallbackOf(const QString& family)
{
    switch (FreeFonts::category(family)) {
    case FreeFonts::Category::serif:
        return QStringLiteral("Georgia, serif");
    case FreeFonts::Category::mono:
        return QStringLiteral("ui-monospace, monospace");
    case FreeFonts::Category::sans:
    case FreeFonts::Category::display:
        break;
    }
    return QStringLiteral("system-ui, sans-serif");
}

const FunnelScanResult::Font& firstWithRole(const QList<FunnelScanResult::Font>& fonts, const char* role,
                                            const FunnelScanResult::Font& otherwise)
{
    const auto found = std::find_if(fonts.cbegin(), fonts.cend(),
                                    [&](const auto& font) { return font.role == QLatin1String(role); });
    return found == fonts.cend() ? otherwise : *found;
}

FunnelConfig::FontRef fontRef(const FunnelScanResult::Font& font, FreeFonts::Role role, QList<int> weights)
{
    // The fallback follows the chosen family, not the measured one: "Georgia" becomes
    // "Merriweather", whose name counts as serif, which gives "Georgia, serif".
    const QString family = FreeFonts::choose(font.family, role).family;
    return {family, std::move(weights), fallbackOf(family)};
}

void applyFonts(FunnelConfig& config, const FunnelScanResult& result)
{
    // Without fonts the document's defaults stay; first() below needs a non-empty list.
    if (result.fonts.isEmpty())
        return;
    const FunnelScanResult::Font& heading = firstWithRole(result.fonts, "h1", result.fonts.first());
    // The heading font is the fallback here, so a scan with a single font uses it for both roles.
    const FunnelScanResult::Font& body = firstWithRole(result.fonts, "body", heading);
    config.brand.fontPairId = QStringLiteral("scan");
    config.brand.fonts.heading = fontRef(heading, FreeFonts::Role::heading, {heading.weight});
    config.brand.fonts.body = fontRef(body, FreeFonts::Role::body, {body.weight, 700});
    config.brand.logo.generator.fontFamily = config.brand.fonts.heading.family;
    config.brand.fontNote = Text::nilIfBlank(FreeFonts::notes(result).join(u' '));
}

void applyProject(FunnelConfig& config, const FunnelScanResult& result, const std::optional<Project>& project)
{
    // Without a project, the folder above the scan is taken. cleanPath() drops a trailing slash
    // first, as "/p/funnelhack/" would otherwise give "/p/funnelhack" and not "/p".
    const QString folder = project ? project->path : QFileInfo(QDir::cleanPath(result.folder)).path();
    config.start.funnelHackFolder = folder;
    config.project.folder = folder;
    QString name = project ? project->name
                           : QStringLiteral("Funnel-Hack ") + FunnelHack::hostOf(FunnelHack::oneLine(result.startUrl));
    // "Funnel-Hack example.com" turns into "Funnel nach example.com"; a project name without the
    // prefix stays as it is. The slug below is made from the new name.
    name.replace(QStringLiteral("Funnel-Hack "), QStringLiteral("Funnel nach "));
    config.project.name = name;
    config.project.slug = FunnelWriter::slug(name);
    const Agent agent = project && project->agent ? *project->agent : standardAgent();
    config.tech.agent = rawValue(agent);
}
}

QString FunnelHackConfig::goal(const QString& kind)
{
    return QString::fromUtf8(pageText(kind).goal);
}

QString FunnelHackConfig::cta(const QString& kind)
{
    return QString::fromUtf8(pageText(kind).cta);
}

FunnelConfig FunnelHackConfig::builderConfig(const FunnelScanResult& result, const std::optional<Project>& project)
{
    FunnelConfig config;
    config.step = 1;
    config.start.source = QStringLiteral("funnelHack");
    config.start.funnelHackUrl = FunnelHack::oneLine(result.startUrl);
    applyProject(config, result, project);
    // The type derived from the scan drives three things: the type field, the default pages added
    // at the end and the WhatsApp text.
    const FunnelType type = result.funnelType();
    config.funnel.type = rawValue(type);
    config.funnel.pages = pagesOf(result, type);
    config.content.whatsappText
        = FunnelTypes::whatsappText(type).replace(QStringLiteral("{angebot}"), QStringLiteral("dein Angebot"));
    applyColors(config, result);
    applyFonts(config, result);
    config.brand.logo.generator.text = QString();
    return config;
}
