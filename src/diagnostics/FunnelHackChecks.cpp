/*
 * Builds scan results by hand and checks what the funnel code concludes from them: the funnel
 * type, the free fonts that replace commercial ones, and the licence note. The helpers step and
 * result fill in just enough of a scan for that. The font rules are checked alone first and then
 * again through the builder draft, the analysis prompt and the briefing, so a failure in the early
 * checks usually explains one in the later ones.
 */
#include "FunnelHackChecks.h"
#include "SelfTest.h"
#include "funnel/model/FunnelBriefing.h"
#include "projects/FunnelPresets.h"
#include "funnel/scan/FreeFonts.h"
#include "funnel/scan/FunnelHack.h"
#include "funnel/scan/FunnelScanResult.h"
#include "records/Project.h"

namespace {
// A site that does not exist: the steps' addresses are never opened.
const QString kSite = QStringLiteral("https://funnel.example/");

using Role = FreeFonts::Role;

// The kind also serves as id, label and end of the address, so two steps of one kind in a scan
// would share all of these.
FunnelScanResult::Step step(const QString& kind, const QString& title, const std::optional<QString>& cta = std::nullopt)
{
    FunnelScanResult::Step made;
    made.id = kind;
    made.url = kSite + kind;
    made.title = title;
    made.kind = kind;
    made.kindLabel = kind;
    made.via = QStringLiteral("cta");
    made.ctaText = cta;
    return made;
}

// The colours are the same in each scan; only the steps and the fonts vary. A font is given as a
// pair of role and family, with fixed numbers for the rest.
FunnelScanResult result(const QList<FunnelScanResult::Step>& steps, const QList<std::pair<QString, QString>>& fonts = {})
{
    FunnelScanResult made;
    made.folder = QStringLiteral("/tmp");
    made.startUrl = kSite;
    made.steps = steps;
    made.roles = {{QStringLiteral("background"), QStringLiteral("#ffffff")}, {QStringLiteral("buttonBg"), QStringLiteral("#c93a27")}};
    for (const auto& [role, family] : fonts)
        made.fonts.append({role, family, 40, 700});
    return made;
}

// The list of free fonts is searched in lower case and without outer spaces, so a family can be
// passed as it is written in a preset.
bool isFree(const QString& family)
{
    return FreeFonts::free().contains(family.trimmed().toLower());
}

// A free font must come back unchanged and flagged as free. The builder's own pairs must consist
// of free fonts too, or the builder would suggest what these rules replace.
bool freeFontsStay()
{
    const FreeFonts::Choice kept = FreeFonts::choose(QStringLiteral("Playfair Display"), Role::heading);
    const QList<FontPair>& pairs = FunnelPresets::fontPairs();
    return kept == FreeFonts::Choice{QStringLiteral("Playfair Display"), true}
           && std::all_of(pairs.begin(), pairs.end(),
                          [](const FontPair& pair) { return isFree(pair.heading.family) && isFree(pair.body.family); });
}

bool commercialFontsReplaced()
{
    // Georgia and Proxima Nova are real families with a set replacement. The other names are
    // invented, so only a word in them ("Serif", "Sans", "Mono", "Condensed") can lead to the
    // expected font.
    const QList<std::tuple<QString, Role, QString>> cases{
        {"Georgia", Role::heading, "Merriweather"},       {"Proxima Nova", Role::body, "Montserrat"},
        {"Brandneu Serif Pro", Role::heading, "Playfair Display"}, {"Firmen Sans", Role::body, "Inter"},
        {"Acme Mono", Role::body, "JetBrains Mono"},     {"Mega Condensed", Role::heading, "Oswald"}};
    return std::all_of(cases.begin(), cases.end(), [](const auto& row) {
        const auto& [family, role, expected] = row;
        return FreeFonts::choose(family, role).family == expected;
    });
}

void typeChecks()
{
    // The words in the title must outweigh the checkout step, which on its own would point to a
    // sales funnel.
    const FunnelScanResult webinar = result({step("landing-optin", "Kostenloses Live-Webinar: Mehr Kunden"),
                                             step("danke", "Danke – dein Platz ist reserviert"), step("checkout", "Kasse")});
    SelfTest::check(webinar.funnelType() == FunnelType::webinar,
                    QStringLiteral("Anmeldung + Danke + „Webinar/Live“ → Webinar-Funnel (auch mit Angebot)"));
    // No title names a webinar here; the only clue is the button text of the sign-up step.
    const FunnelScanResult masterclass = result({step("landing", "Kurs"),
                                                 step("optin", "Anmeldung", QStringLiteral("Zur Masterclass anmelden")),
                                                 step("bestaetigung", "Bestätigt")});
    SelfTest::check(masterclass.funnelType() == FunnelType::webinar, QStringLiteral("„Masterclass“ im CTA wird erkannt"));
    // Without webinar words the steps decide: an upsell and a checkout make it a sales funnel, and
    // the same first three steps without them a freebie.
    const FunnelScanResult sales = result({step("landing", "Kurs"), step("optin", "Anmeldung"), step("danke", "Danke"),
                                           step("upsell", "Angebot"), step("checkout", "Kasse")});
    const FunnelScanResult freebie = result({step("landing", "Lebendige Farben"), step("optin", "Freebie"), step("danke", "Danke")});
    SelfTest::check(sales.funnelType() == FunnelType::sales && freebie.funnelType() == FunnelType::freebie,
                    QStringLiteral("ohne Webinar-Begriffe: Verkauf bzw. Freebie („Lebendige“ zählt nicht als „live“)"));
}

// Follows one scan with two commercial fonts to three places: the builder draft, the analysis
// prompt and the briefing. "h1" feeds the heading and "body" the body text, so the note names
// Proxima Nova first and Georgia second.
void hintChecks()
{
    const FunnelScanResult scan = result({step("landing", "x")}, {{"h1", "Proxima Nova"}, {"body", "Georgia"}});
    const FunnelConfig config = FunnelHack::builderConfig(scan, std::nullopt);
    SelfTest::check(config.brand.fonts.heading.family == QLatin1String("Montserrat")
                        && config.brand.fonts.body.family == QLatin1String("Merriweather")
                        && config.brand.fontNote
                               == QStringLiteral("Vorbild nutzt Proxima Nova (Lizenz prüfen); Vorschlag: Montserrat. "
                                                 "Vorbild nutzt Georgia (Lizenz prüfen); Vorschlag: Merriweather."),
                    QStringLiteral("Builder-Entwurf: freie Alternativen mit Hinweis „Lizenz prüfen“"));
    // Made from the scan and not from the draft above, so the font note has to be worked out here
    // as well.
    const QString prompt = FunnelHack::analysisPrompt(scan);
    SelfTest::check(prompt.contains(QStringLiteral("Keine kommerziellen Schriften ohne Lizenz"))
                        && prompt.contains(QStringLiteral("Vorbild nutzt Proxima Nova (Lizenz prüfen); Vorschlag: Montserrat"))
                        && prompt.contains(QLatin1String("MODELL.md")),
                    QStringLiteral("Analyse-Auftrag: Schrift-Hinweis für MODELL.md"));
    // The briefing gets the note only through the draft's fontNote, so this also shows that the
    // field is passed on.
    SelfTest::check(FunnelBriefing::briefing(config).contains(QStringLiteral("Schrift-Hinweis: Vorbild nutzt Proxima Nova")),
                    QStringLiteral("BRIEFING.md enthält den Schrift-Hinweis"));
}
}

void FunnelHackChecks::run()
{
    SelfTest::check(freeFontsStay(), QStringLiteral("freie Schriften (inkl. aller 6 Builder-Paare) bleiben"));
    SelfTest::check(commercialFontsReplaced(),
                    QStringLiteral("kommerzielle Schriften → ähnlichste freie Alternative (Serif/Sans/Mono/Display)"));
    typeChecks();
    hintChecks();
}
