/*
 * Builds the texts an agent reads in a funnel project by joining fixed German passages with values
 * from the config. The functions keep no state and write no files; they return the finished text
 * or bytes. FUNNEL.md, the start prompt and AGENTS.md refer to each other and to brand/ by file
 * name, so a renamed file has to be changed in several of these texts. The CSS path sends names
 * and colours through cssSafe, while the Markdown texts take the user's words as they are.
 */
#include "FunnelDocuments.h"
#include "core/JsonWriter.h"
#include "core/Text.h"
#include "funnel/model/FunnelLogoFiles.h"
#include "projects/FunnelType.h"

#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>

namespace {
bool isBlank(const QString& text)
{
    return !Text::nonEmpty(text);
}

// "auto" is the palette id a fresh draft starts with. While it stands, agentsMD sends the agent to
// the tokens.css of the second stage instead of to the brand folder.
bool paletteIsOpen(const FunnelConfig& config)
{
    return config.brand.paletteId == QLatin1String("auto");
}

// The switch has no default branch, so a compiler that checks enum switches can report a newly
// added type that has no plan here.
QString buildPlan(FunnelType type)
{
    switch (type) {
    case FunnelType::webinar:
        return QStringLiteral("Anmeldung: Termin und Ergebnis im ersten Bildschirm, was man danach kann, Agenda mit Nutzen, Gastgeber, für wen nicht, ehrlicher Hinweis auf das Angebot am Ende, Formular. Countdown nur beim echten Termin. Danke: Kalenderdatei (.ics) und Vorbereitung.");
    case FunnelType::sales:
        return QStringLiteral("Verkaufsseite: Problem in Kundenworten, Wendepunkt, Angebot mit vollständigem Umfang, Ablauf, Beweise, Vergleich mit den Alternativen (auch Nichtstun), Preis offen mit Begründung, Einwände direkt beim Preis, Risiko ehrlich, FAQ. Dieselbe Hauptaktion nach jeder überzeugenden Stelle.");
    case FunnelType::application:
        return QStringLiteral("Leadpage filtert: für wen und für wen nicht früh, was im Gespräch passiert, Belege, dann Bewerbung in kurzen Schritten (eine Frage pro Bildschirm, Fortschritt, Zurück). Danke: wann und wie die Antwort kommt.");
    case FunnelType::quiz:
        return QStringLiteral("Einstieg mit Frage und echter Dauer. Eine Frage pro Bildschirm, große Antworten, Zurück möglich, Auswertung nachvollziehbar im Code. Ergebnis ohne Kontaktzwang zeigen, mit Begründung aus den Antworten und genau einem passenden nächsten Schritt.");
    case FunnelType::website:
        return QStringLiteral("Startseite führt: was, für wen, Ergebnis; wichtigste Leistung zuerst und am größten, Rest knapp; Belege; Ablauf; Person; Kontakt. Jede Unterseite hat eine eigene Aufgabe.");
    case FunnelType::biolink:
        return QStringLiteral("Eine Seite, ein hervorgehobener Link, Rest ruhig darunter. Lädt sofort, alles in Daumenreichweite, klar erkennbar wem das gehört.");
    case FunnelType::freebie:
        break;
    }
    // Reached by freebie through its break, and also by a value outside the listed types, so the
    // plan is never empty.
    return QStringLiteral("Leadpage kurz halten: Versprechen mit Formular im ersten Bildschirm, konkreter Blick in den Inhalt (Ausschnitt, Seitenzahl, Beispiel), für wen, wer dahinter steht, zwei bis drei Einwände, Formular. Danke-Seite: Lieferung bestätigen und genau einen nächsten Schritt zeigen.");
}

// A page keeps the "(Vorschlag)" mark while its button text is still the type's suggestion.
bool isSuggestion(const FunnelConfig::Page& page, const QList<FunnelConfig::Page>& defaults)
{
    if (page.placeholder)
        return false;
    // Id and button text both have to match. The same button text on a page with a different id
    // does not count as a suggestion, and a single changed character in the text removes the mark.
    return std::any_of(defaults.begin(), defaults.end(), [&page](const FunnelConfig::Page& suggested) {
        return suggested.id == page.id && suggested.cta == page.cta;
    });
}

QString pageRows(const FunnelConfig& config)
{
    // These are the same defaults the draft puts in when a type is chosen, so a page the user has
    // not edited compares equal.
    const QList<FunnelConfig::Page> defaults = FunnelTypes::defaultPages(config.funnelType());
    QStringList rows;
    for (const FunnelConfig::Page& page : config.funnel.pages) {
        // Disabled pages are skipped before numbering. With three pages and the second one off,
        // the rows are numbered 1 and 2, because the number comes from the rows collected so far
        // and not from the position in the list.
        if (!page.enabled)
            continue;
        const QString mark = isSuggestion(page, defaults) ? QStringLiteral(" (Vorschlag)") : QString();
        // All five values go into one arg call, which fills the places in a single pass. A title
        // containing "%4" is therefore printed as it stands instead of being taken for a place to
        // fill.
        rows.append(QStringLiteral("| %1 | %2 | %3 | %4%5 |")
                        .arg(QString::number(rows.size() + 1), page.title, page.goal, page.cta, mark));
    }
    return rows.join(u'\n');
}

// The weights 400 and 700 give "400/700"; an empty list gives an empty text.
QString weights(const FunnelConfig::FontRef& font)
{
    QStringList out;
    for (int weight : font.weights)
        out.append(QString::number(weight));
    return out.join(u'/');
}

// The family name stands between double quotes, so cssSafe has to take quotes out of it or the
// string would end early. The fallback stays unquoted because a generic name such as sans-serif
// works in CSS only as a bare keyword.
QString fontLine(const char* property, const FunnelConfig::FontRef& font)
{
    return QStringLiteral("  %1: \"%2\", %3;\n")
        .arg(QLatin1String(property), FunnelDocuments::cssSafe(font.family), FunnelDocuments::cssSafe(font.fallback));
}
}

QString FunnelDocuments::channelText(const FunnelConfig::Content& content)
{
    // Labels and the notes for missing values arrive as UTF-8 literals, hence fromUtf8 for both.
    const auto line = [](const char* label, const QString& value, const char* missing) {
        return QString::fromUtf8(label) + (value.isEmpty() ? QString::fromUtf8(missing) : value);
    };
    if (content.ctaChannel == QLatin1String("email"))
        return line("E-Mail: ", content.email, "(fehlt)");
    if (content.ctaChannel == QLatin1String("calendar"))
        return line("Termin-Link: ", content.calendarUrl, "(fehlt)");
    // WhatsApp is the default way: an unknown or empty channel value ends up here as well.
    return line("WhatsApp: ", content.whatsappNumber, "(Nummer fehlt)");
}

QString FunnelDocuments::whatsappText(const FunnelConfig::Content& content)
{
    // Without a number there is no chat the text could open, so the text is left out even when one
    // was typed.
    if (content.whatsappNumber.isEmpty() || isBlank(content.whatsappText))
        return QStringLiteral("(keiner)");
    return content.whatsappText;
}

QString FunnelDocuments::addressForm(const FunnelConfig::Content& content)
{
    return content.address == QLatin1String("sie") ? QStringLiteral("Sie") : QStringLiteral("Du");
}

// The original file name is dropped and just its last extension is kept: "Foto.Team.JPG" becomes
// "brand/portrait.jpg". The path is relative to the project folder.
QString FunnelDocuments::portraitPath(const FunnelConfig& config)
{
    const auto& file = config.brand.portraitFile;
    if (!file || file->isEmpty())
        return {};
    return QStringLiteral("brand/portrait.") + QFileInfo(*file).suffix().toLower();
}

// The parts are joined with + instead of placeholders, so a percent sign with a digit in a name or
// an opener cannot be mistaken for one. The explanation of "(Vorschlag)" below the table has to
// use the same wording as the mark set in pageRows, otherwise the agent could not tell which
// button texts it may replace.
QString FunnelDocuments::funnelMD(const FunnelConfig& config)
{
    const FunnelType type = config.funnelType();
    return QStringLiteral("# Funnel: ") + config.project.name + QStringLiteral("\n\n**Typ:** ") + FunnelTypes::title(type)
           + QStringLiteral(" · **Ablauf:** ") + FunnelTypes::flow(type)
           + QStringLiteral("\n\nJede Seite hat genau ein Ziel und einen Haupt-Handlungsaufruf. Reihenfolge wie unten.\n\n"
                            "| Nr. | Seite | Ziel | Haupt-CTA |\n|---|---|---|---|\n")
           + pageRows(config)
           + QStringLiteral("\n\nKnopftexte mit „(Vorschlag)“ sind Platzhalter: durch Texte ersetzen, die sagen, was man "
                            "bekommt. Alle anderen gelten wörtlich.\n\nHaupt-Kontaktweg: ")
           + channelText(config.content) + QStringLiteral("\n\n## Bauplan\n") + buildPlan(type)
           + QStringLiteral("\nAbschnitte ohne Stoff aus BRIEFING.md weglassen statt füllen. Passt die Ansprache nicht zur "
                            "Besucherquelle, anpassen: Die erste Überschrift greift auf, was der Besucher vorher gesehen "
                            "hat.\n\n## WhatsApp-Vorlagetext\n")
           + whatsappText(config.content)
           + QStringLiteral("\n\n## Rechtliches\nImpressum und Datenschutz nur mit Angaben aus BRIEFING.md. Rechtstexte "
                            "nicht erfinden; was fehlt, beim Inhaber erfragen (offene Frage).\n\n## Vor dem Livegang\n"
                            "- [ ] Alle Seiten auf dem Handy (390 px) und Tablet geprüft\n"
                            "- [ ] Ladezeit geprüft (Bilder komprimiert, Schriften lokal)\n"
                            "- [ ] Formulare und Danke-Seite mit echter Anmeldung getestet\n"
                            "- [ ] Impressum und Datenschutz mit echten Angaben ersetzt\n"
                            "- [ ] Domain verbunden, HTTPS aktiv\n"
                            "- [ ] Tracking und externe Medien nur nach Einwilligung (Consent)\n"
                            "- [ ] Keine erfundenen Zahlen, Stimmen oder Versprechen\n");
}

// Collects one paragraph: the task, the rules to follow, a sentence for the draft's source where
// there is one, and the way of working. At most one source sentence is added, since the source
// holds a single value; an unknown source adds none.
QString FunnelDocuments::startPrompt(const FunnelConfig& config)
{
    QString text = QStringLiteral("Baue den Funnel aus FUNNEL.md für das Briefing in BRIEFING.md. Nutze brand/ für "
                                  "Farben, Schriften und Logo, soweit vorhanden.");
    // The skills are named when the config says the framework is installed; otherwise the agent is
    // pointed to AGENTS.md alone.
    text += config.tech.framework
                ? QStringLiteral(" Nutze den Skill nb-funnel bzw. nb-premium-site und halte AGENTS.md ein.")
                : QStringLiteral(" Halte die Regeln in AGENTS.md ein.");
    const FunnelConfig::Start& start = config.start;
    if (start.source == QLatin1String("funnelHack"))
        text += QStringLiteral(" Das Erfolgsmuster steht in analyse/ANALYSE.md und ADAPTION.md: Aufbau übernehmen, Texte "
                               "neu und eigenständig schreiben.");
    // Needs an address as well as the source, because the sentence would otherwise name a webseite
    // without saying which.
    if (start.source == QLatin1String("website") && start.websiteUrl && !start.websiteUrl->isEmpty())
        text += QStringLiteral(" Übernimm die Inhalte der bestehenden Webseite ") + *start.websiteUrl
                + QStringLiteral(" (Texte prüfen, nichts erfinden).");
    if (start.source == QLatin1String("template"))
        text += QStringLiteral(" Richte dich nach dem Bauplan in VORLAGE.md, falls vorhanden.");
    text += QStringLiteral(" Arbeite die Stufen nacheinander ab. Fehlendes weglassen und als offene Frage melden statt "
                           "erfinden. Lege die Seiten als Aufgaben mit `nubrik2 tasks` ab bzw. hake sie dort ab, wenn "
                           "NUBRIK läuft.");
    return QStringLiteral("# Start-Prompt\n\n") + text + u'\n';
}

QString FunnelDocuments::agentsMD(const FunnelConfig& config)
{
    // With an open palette there are no fixed brand colours to insist on yet, so the rule names
    // the file that the design stage creates. A chosen palette makes brand/ binding.
    const QString colours = paletteIsOpen(config)
                                ? QStringLiteral("Farben und Maße aus tokens.css (entsteht in Stufe 2), Logo aus brand/ "
                                                 "falls vorhanden.")
                                : QStringLiteral("Farben, Schriften und Logo ausschließlich aus brand/ (tokens.css).");
    // The long literal ends in "- ", so the colour rule continues that bullet and the sentence
    // about local fonts follows on the same line. Text inserted between them would break the list.
    return QStringLiteral("# AGENTS.md – Basis-Regeln für ") + config.project.name
           + QStringLiteral(
               "\n\n- Mobil zuerst: jede Seite zuerst für 390 px Breite bauen und prüfen, dann Tablet und Desktop.\n"
               "- Ein Ziel pro Seite, ein Haupt-Handlungsaufruf. Ablauf und Ziele stehen in FUNNEL.md.\n"
               "- Keine erfundenen Fakten: keine Zahlen, Kundenstimmen, Preise, Auszeichnungen oder Versprechen, die "
               "nicht im BRIEFING.md stehen. Fehlt etwas: weglassen und als offene Frage melden.\n"
               "- Ergebnisse als Ziel formulieren, nie als Garantie.\n"
               "- Externe Medien (YouTube, Karten, Tracking) erst nach Einwilligung laden (Consent).\n"
               "- Ruhige Motion: dezente Übergänge, keine hektischen Animationen, `prefers-reduced-motion` beachten.\n"
               "- Rechtstexte (Impressum, Datenschutz) nur mit Angaben aus BRIEFING.md, nichts erfinden, Fehlendes als "
               "offene Frage melden.\n- ")
           + colours + QStringLiteral(" Schriften lokal einbinden, kein Google-CDN.\n- Ansprache: ")
           + addressForm(config.content)
           + QStringLiteral(". Sprache: Deutsch, „Webseite“ statt „Website“.\n"
                            "- Nach jeder Seite prüfen (Build, Handy-Ansicht) und kurz zusammenfassen, was geändert "
                            "wurde.\n");
}

// Takes no config, so the text is the same for each project. The "@AGENTS.md" line is Claude
// Code's import syntax, which keeps the rules in a single file.
QString FunnelDocuments::claudeMD()
{
    return QStringLiteral("# CLAUDE.md\n\n@AGENTS.md\n\n## Pipeline (NUBRIK)\nAufgaben dieses Projekts liegen in der "
                          "NUBRIK-Pipeline: `nubrik2 tasks`, `nubrik2 add \"Titel\" \"Beschreibung\"`, "
                          "`nubrik2 move <id> review`.\n");
}

QByteArray FunnelDocuments::brandJSON(const FunnelConfig& config)
{
    const FunnelConfig::BrandInfo& brand = config.brand;
    // QJsonObject orders its keys itself, so the order of the entries here has no effect on the
    // file.
    QJsonObject json{
        {QStringLiteral("version"), 1},
        {QStringLiteral("name"), config.project.name},
        {QStringLiteral("mode"), brand.mode},
        {QStringLiteral("paletteId"), brand.paletteId},
        {QStringLiteral("colors"), brand.colors.toJson()},
        {QStringLiteral("fontPairId"), brand.fontPairId},
        {QStringLiteral("fonts"), brand.fonts.toJson()},
        {QStringLiteral("fontHosting"), QStringLiteral("lokal (selbst gehostet, kein Google-CDN)")},
        {QStringLiteral("logo"), QJsonObject{{QStringLiteral("files"), QJsonArray::fromStringList(FunnelLogoFiles::paths(config))}}},
        {QStringLiteral("address"), config.content.address},
        {QStringLiteral("language"), config.content.language},
    };
    // The key is missing altogether without a portrait, instead of holding an empty path.
    if (const QString portrait = portraitPath(config); !portrait.isEmpty())
        json.insert(QStringLiteral("portrait"), portrait);
    // Keeps paths readable as "brand/portrait.jpg"; with escaping they would appear as
    // "brand\/portrait.jpg".
    return JsonWriter::write(json, {.indented = true, .escapeSlash = false});
}

// Drops characters instead of escaping them, so the result can stand inside quotes, as a bare
// value and inside a comment alike. The name Inter"; } comes out as "Inter " with the space kept.
QString FunnelDocuments::cssSafe(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        // A quote or line break would end the quoted font name, a backslash would start an escape,
        // a semicolon or brace would end the declaration or the block, and angle brackets could
        // close a style element if the CSS is placed in a page.
        case u'"': case u'\\': case u';': case u'{': case u'}': case u'<': case u'>':
        case u'\n': case u'\r': case u'\v': case u'\f': case 0x2028: case 0x2029:
            continue;
        default:
            out.append(c);
        }
    }
    // Taking one pair out can join a new one ("**//").
    while (out.contains(QLatin1String("*/")))
        out.remove(QLatin1String("*/"));
    return out;
}

// Writes a comment naming the fonts with their weights, then one :root block with colours, fonts
// and fixed measures.
QString FunnelDocuments::tokensCSS(const FunnelConfig& config)
{
    const FunnelConfig::Fonts& fonts = config.brand.fonts;
    const FunnelConfig::Colors& colors = config.brand.colors;
    QString css = QStringLiteral("/* Erzeugt vom NUBRIK Funnel-Builder aus brand/brand.json. Farben und Schriften nur hier "
                                 "ändern.\n   Schriften lokal einbinden (z. B. woff2 in /fonts oder @fontsource), kein "
                                 "Google-CDN (Datenschutz):\n   ")
                  + cssSafe(fonts.heading.family) + u' ' + weights(fonts.heading) + QStringLiteral(", ")
                  + cssSafe(fonts.body.family) + u' ' + weights(fonts.body) + QStringLiteral(" */\n:root {\n  color-scheme: ")
                  + (config.brand.mode == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light"))
                  + QStringLiteral(";\n");
    // The pointers refer to the colours in the passed config, which outlives this call, so no text
    // is copied. The array also fixes the order of the lines in the file.
    const std::pair<const char*, const QString*> colorLines[] = {
        {"--color-primary", &colors.primary}, {"--color-on-primary", &colors.onPrimary},
        {"--color-accent", &colors.accent},   {"--color-bg", &colors.background},
        {"--color-surface", &colors.surface}, {"--color-text", &colors.text},
        {"--color-muted", &colors.muted},
    };
    // Colour values stand unquoted, so a semicolon or brace left in one would end its declaration
    // and could add another.
    for (const auto& [property, value] : colorLines)
        css += QStringLiteral("  %1: %2;\n").arg(QLatin1String(property), cssSafe(*value));
    // Radius, width and easing do not depend on the config. The closing brace of :root sits in
    // this last piece, so new properties have to be added before it.
    return css + fontLine("--font-heading", fonts.heading) + fontLine("--font-body", fonts.body)
           + QStringLiteral("  --radius: 14px;\n  --radius-small: 8px;\n  --max-width: 1200px;\n"
                            "  --ease: cubic-bezier(0.22, 1, 0.36, 1);\n}\n");
}
