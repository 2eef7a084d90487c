/*
 * Turns a FunnelConfig into the German Markdown briefing of a project. briefing joins the whole
 * document and takes the interview section from depthMD and the brand section from brandMD, which
 * can also be called by themselves. Missing input is handled in two ways: fixed lines such as
 * offer or price get a placeholder sentence, while optional blocks come back as empty text and
 * vanish. The config is only read, and the result is returned as text without being written
 * anywhere.
 */
#include "FunnelBriefing.h"
#include "core/Text.h"
#include "funnel/assist/ArtDirection.h"
#include "projects/BasePrep.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/model/FunnelDocuments.h"
#include "funnel/model/FunnelLogoFiles.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "ui/FolderCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {
// These sentences go into the document in place of a blank value. They tell its reader to leave
// the point out or treat it as open, so that a gap is not filled with invented facts.
const QString kMissing = QStringLiteral("(nicht angegeben – weglassen, nichts erfinden, als offene Frage melden)");
const QString kNoPrice = QStringLiteral("(nicht angegeben – keinen Preis erfinden)");
const QString kOpen = QStringLiteral("(noch offen)");

bool isBlank(const QString& text)
{
    return !Text::nonEmpty(text);
}

QString orMissing(const QString& value, const QString& missing)
{
    // The blank test only decides which text is used; a value that is present goes out untrimmed.
    return isBlank(value) ? missing : value;
}

// The depth answer of `key`, empty when it or the map is missing.
QString answer(const FunnelConfig& config, const QString& key)
{
    return config.depth ? config.depth->value(key) : QString();
}

// Describes the origin of the project by its source. Any source other than the three tested here,
// an empty one included, reads as a new project.
QString startLine(const FunnelConfig::Start& start)
{
    // The title is preferred, then the id. When both are missing, the quotation marks stay empty.
    if (start.source == QLatin1String("template"))
        return QStringLiteral("Projektvorlage „") + start.templateTitle.value_or(start.templateId.value_or(QString()))
               + QStringLiteral("“");
    // The names of the analysis files are fixed text; whether the files exist is not checked here.
    if (start.source == QLatin1String("funnelHack"))
        return QStringLiteral("Funnel-Hack ") + start.funnelHackUrl.value_or(QString())
               + QStringLiteral(" (Analyse: analyse/ANALYSE.md, ADAPTION.md)");
    if (start.source == QLatin1String("website"))
        return QStringLiteral("Bestehende Webseite übernehmen: ") + start.websiteUrl.value_or(QString());
    return QStringLiteral("Neu");
}

// Joins the titles of the pages in use, in the order of the config. Pages A, B and C with B
// disabled give "A → C", and placeholder pages are left out in the same way.
QString flowOfPages(const FunnelConfig& config)
{
    QStringList titles;
    for (const FunnelConfig::Page& page : config.funnel.pages)
        if (page.enabled && !page.placeholder)
            titles.append(page.title);
    return titles.join(QStringLiteral(" → "));
}

// A palette id that matches no preset means the colours are the user's own, so this general name
// is returned instead of an error.
QString paletteName(const FunnelConfig& config)
{
    for (const Palette& palette : FunnelPresets::palettes())
        if (palette.id == config.brand.paletteId)
            return palette.name;
    return QStringLiteral("eigene Farben");
}

QString fontPairName(const FunnelConfig& config)
{
    for (const FontPair& pair : FunnelPresets::fontPairs())
        if (pair.id == config.brand.fontPairId)
            return pair.name;
    // Without a matching preset the pair is named after its two families, heading first.
    return config.brand.fonts.heading.family + QStringLiteral(" + ") + config.brand.fonts.body.family;
}

QString logoLine(const FunnelConfig& config)
{
    if (config.brand.logo.mode == QLatin1String("none"))
        return QStringLiteral("keins");
    return FunnelLogoFiles::paths(config).join(QStringLiteral(", "));
}

// Trimmed answer under a heading, when there is one.
QString answerBlock(const FunnelConfig& config, const QString& key, const QString& heading)
{
    // The block ends with an empty line so that several can be joined directly, and a blank answer
    // gives empty text, so its heading does not appear either.
    const auto value = Text::nonEmpty(answer(config, key));
    return value ? QStringLiteral("### ") + heading + u'\n' + *value + QStringLiteral("\n\n") : QString();
}

// The answer holds one path per line, and the block lists just the file names under material/, so
// folders from the user's machine do not end up in the text.
QString materialBlock(const FunnelConfig& config)
{
    const auto value = Text::nonEmpty(answer(config, QStringLiteral("material")));
    if (!value)
        return {};
    QStringList lines;
    // cleanPath removes a trailing slash, after which fileName returns the last part: "/a/fotos/"
    // becomes "- material/fotos". Without it the name of such a folder would be empty.
    for (const QString& line : value->split(u'\n', Qt::SkipEmptyParts))
        lines.append(QStringLiteral("- material/") + QFileInfo(QDir::cleanPath(line)).fileName());
    return QStringLiteral("### Material in material/\n") + lines.join(u'\n') + u'\n';
}

// States the brand as settled: mode, colours and fonts are spelled out and the brand files are
// declared binding. Any mode other than "dark" is written as light. The text ends without a line
// break, which the caller has to add.
QString fixedBrandLines(const FunnelConfig& config, const QString& palette, const QString& fontPair)
{
    const FunnelConfig::BrandInfo& brand = config.brand;
    const FunnelConfig::Colors& c = brand.colors;
    QString out = QStringLiteral("- Modus: ") + (brand.mode == QLatin1String("dark") ? QStringLiteral("Dunkel") : QStringLiteral("Hell"))
                  + QStringLiteral("\n- Farben (") + palette + QStringLiteral("): Primär ") + c.primary
                  + QStringLiteral(", Akzent ") + c.accent + QStringLiteral(", Hintergrund ") + c.background
                  + QStringLiteral(", Text ") + c.text + QStringLiteral(", Zweitfarbe ") + c.muted
                  + QStringLiteral("\n- Schriften (") + fontPair + QStringLiteral("): Überschriften ")
                  + brand.fonts.heading.family + QStringLiteral(", Text ") + brand.fonts.body.family
                  + QStringLiteral(" – lokal in brand/fonts über brand/fonts.css (falls vorhanden), kein Google-Server");
    if (brand.fontNote)
        out += QStringLiteral("\n- Schrift-Hinweis: ") + *brand.fontNote;
    return out + QStringLiteral("\n- Verbindlich: brand/brand.json und brand/tokens.css");
}

// Counterpart of fixedBrandLines for a palette that is still to be developed: it gives a style
// direction and rules for colours and fonts, but no colour values. It also ends without a line
// break.
QString openBrandLines(const FunnelConfig& config)
{
    QString out;
    // Without an art direction for this config, the text asks for one to be developed in stage 2
    // instead.
    if (const auto direction = ArtDirection::of(config))
        out = QStringLiteral("- Stilrichtung „") + direction->name + QStringLiteral("“ (") + direction->feel
              + QStringLiteral(") Regeln: ") + direction->rules + u'\n';
    else
        out = QStringLiteral("- Stilrichtung: in Stufe 2 aus Branche, Zielgruppe und Wunschwirkung eigens entwickeln.\n");
    return out + QStringLiteral("- Farben: in Stufe 2 herleiten und begründen, keine Standardpalette.\n"
                                "- Schriften: lokal in brand/fonts, eingebunden über brand/fonts.css (falls vorhanden, ")
           + ArtDirection::families(config).join(QStringLiteral(", "))
           + QStringLiteral("). Höchstens zwei Familien verwenden.");
}
}

// Puts the answers under the titles of their questions, in the order FunnelDepth::active returns
// them. Unanswered questions leave no trace, which is why the closing paragraph says that
// everything else was not given.
QString FunnelBriefing::depthMD(const FunnelConfig& config)
{
    QString out = QStringLiteral("## Aus dem Interview (wörtlich vom Kunden)\n");
    for (const DepthQuestion& question : FunnelDepth::active(config))
        out += answerBlock(config, question.id, question.title);
    out += QStringLiteral("Alles andere hat der Kunde nicht angegeben: weglassen, nichts erfinden. Mit „Annahme:“ "
                          "gekennzeichnete Stellen sind Einschätzungen über die Zielgruppe, keine Fakten über die "
                          "Firma.\n\n");
    // The chosen opening, the follow-up answers and the material are fetched by fixed keys and
    // follow that paragraph. Each is left out when blank.
    return out + answerBlock(config, QStringLiteral("einstieg"), QStringLiteral("Gewählter Einstieg (vom Kunden ausgesucht)"))
           + answerBlock(config, QStringLiteral("nachfragen"), QStringLiteral("Antworten auf Nachfragen"))
           + materialBlock(config);
}

// The two name parameters hide the helper functions of the same names inside this body. They are
// used for a fixed palette only; with the palette id "auto" they have no effect.
QString FunnelBriefing::brandMD(const FunnelConfig& config, const QString& paletteName, const QString& fontPairName)
{
    QString out;
    // Pairs of answer key and printed label; the array sets the order of the lines. The labels
    // contain umlauts, so they are converted with fromUtf8.
    const std::pair<const char*, const char*> impressions[] = {
        {"wirkung", "Soll wirken"}, {"vorbilder", "Gefällt (Haltung lernen, nichts kopieren)"}, {"nicht", "Auf keinen Fall"}};
    for (const auto& [key, label] : impressions)
        if (const auto value = Text::nonEmpty(answer(config, QString::fromUtf8(key))))
            out += QStringLiteral("- ") + QString::fromUtf8(label) + QStringLiteral(": ") + *value + u'\n';
    // The text from BasePrep is joined without a separator, so any line break after it has to come
    // from there.
    out += BasePrep::brief(config);
    // "auto" means the colours are not decided yet. Printing the values held in the config would
    // present them as binding, so the open wording is used.
    if (config.brand.paletteId == QLatin1String("auto"))
        return out + openBrandLines(config);
    return out + fixedBrandLines(config, paletteName, fontPairName);
}

// Builds the document as one long concatenation, so the order of the terms is the order of the
// sections. Most terms begin with the line break that ends the line before them; a new entry has
// to follow that pattern or it will run into its neighbour.
QString FunnelBriefing::briefing(const FunnelConfig& config)
{
    const FunnelConfig::ProjectInfo& project = config.project;
    const FunnelConfig::Content& content = config.content;
    const FunnelConfig::Tech& tech = config.tech;
    // Bound by reference and possibly without a value, so the photo line tests for presence before
    // it looks at the text. A missing and an empty file name both print "keins".
    const auto& portrait = config.brand.portraitFile;
    // Coded settings become readable words here, each with a default: an agent other than "codex"
    // prints the second name, hosting other than "vercel" counts as open, and a language other
    // than "de" appears as its raw code. Of createdAt the first ten characters are kept, which for
    // an ISO timestamp is the date without the time. The palette and font names come from the
    // file's own helpers and are handed to brandMD, whose text has no final line break, so the
    // logo line starts with one.
    return QStringLiteral("# Briefing: ") + project.name
           + QStringLiteral("\n\nErstellt mit dem NUBRIK Funnel-Builder am ") + Text::leftCharacters(config.createdAt, 10)
           + QStringLiteral(". Maschinenlesbar: funnel-builder.json.\n\n## Projekt\n- Name: ") + project.name
           + QStringLiteral("\n- Ordner: ") + FolderCheck::display(project.folder)
           + QStringLiteral("\n- Domain / Ziel-URL: ") + orMissing(project.domain, kOpen)
           + QStringLiteral("\n- Start: ") + startLine(config.start)
           + QStringLiteral("\n\n## Funnel\n- Typ: ") + FunnelTypes::title(config.funnelType())
           + QStringLiteral("\n- Ablauf: ") + flowOfPages(config)
           + QStringLiteral("\n- Details je Seite: FUNNEL.md\n\n## Angebot und Zielgruppe\n- Angebot: ")
           + orMissing(content.offer, kMissing) + QStringLiteral("\n- Zielgruppe: ") + orMissing(content.audience, kMissing)
           + QStringLiteral("\n- Hauptergebnis (Ziel, keine Garantie versprechen): ") + orMissing(content.outcome, kMissing)
           + QStringLiteral("\n- Preis: ") + orMissing(content.price, kNoPrice)
           + QStringLiteral("\n- Haupt-Kontaktweg: ") + FunnelDocuments::channelText(content)
           + QStringLiteral("\n- WhatsApp-Vorlagetext: ") + FunnelDocuments::whatsappText(content)
           + QStringLiteral("\n- Ansprache: ") + FunnelDocuments::addressForm(content)
           + QStringLiteral("\n- Sprache: ")
           + (content.language == QLatin1String("de") ? QStringLiteral("Deutsch") : content.language)
           + QStringLiteral("\n\n") + depthMD(config) + QStringLiteral("\n## Marke\n")
           + brandMD(config, paletteName(config), fontPairName(config)) + QStringLiteral("\n- Logo: ") + logoLine(config)
           + QStringLiteral("\n- Foto: ")
           + (portrait && !portrait->isEmpty() ? FunnelDocuments::portraitPath(config) : QStringLiteral("keins"))
           + QStringLiteral("\n\n## Rechtliches\n- Firma: ") + orMissing(content.legal.company, kOpen)
           + QStringLiteral("\n- ") + content.legal.imprintNote
           + QStringLiteral("\n\n## Technik\n- Agent: ")
           + (tech.agent == QLatin1String("codex") ? QStringLiteral("Codex") : QStringLiteral("Claude Code"))
           + QStringLiteral("\n- Regeln: ")
           + (tech.framework ? QStringLiteral("NB Premium Taktwerk Framework (AGENTS.md)")
                             : QStringLiteral("Basis-Regeln in AGENTS.md"))
           + QStringLiteral("\n- Hosting: ")
           + (tech.hosting == QLatin1String("vercel") ? QStringLiteral("Vercel (später)") : QStringLiteral("noch offen"))
           + QStringLiteral("\n- Lovable-tauglich (GitHub-Sync): ") + (tech.lovable ? QStringLiteral("ja") : QStringLiteral("nein"))
           + u'\n';
}
