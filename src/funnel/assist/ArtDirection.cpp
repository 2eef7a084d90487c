/*
 * Holds a fixed table of visual directions and picks fonts and rules from it by the funnel
 * configuration. The palette id "auto" is the gate for both lookups: with another palette a stored
 * "richtung" is ignored and the configured fonts stand. `families` builds on `of`, so an unknown
 * direction leads to the default fonts just as a missing one does.
 */
#include "ArtDirection.h"
#include "projects/FunnelConfig.h"

namespace {
bool lookIsOpen(const FunnelConfig& config)
{
    // The comparison is exact, so "Auto" or an empty id counts as a fixed palette.
    return config.brand.paletteId == QLatin1String("auto");
}
}

const QList<ArtDirection>& ArtDirection::all()
{
    // The values follow the struct's field order; all six are strings, so a swapped pair would
    // still compile. The first is the id that "richtung" is compared with, and renaming it makes
    // configurations that hold the old one find no preset.
    static const QList<ArtDirection> presets{
        {"redaktion", "Magazin", "Klug, ruhig, erzählend. Gut für Beratung, Coaching, Bücher.",
         "Asymmetrisches Raster mit breiter Textspalte und Randnotizen. Große Serifen-Überschriften linksbündig, feine Linien "
         "statt Karten, Zitate als Seitenmoment. Wenige Farben, viel Papier.",
         "Newsreader", "Instrument Sans"},
        {"plakat", "Plakat", "Laut, klar, selbstbewusst. Gut für Events und junge Marken.",
         "Riesige Schrift als Bild, angeschnitten und rhythmisch gebrochen. Volle Farbflächen von Rand zu Rand, harte Kanten, "
         "keine Schatten. Jeder Abschnitt ein eigenes Plakat.",
         "Bricolage Grotesque", "Figtree"},
        {"ruhe", "Stille", "Weit, fein, hochwertig. Gut für Retreats, Praxis, Kosmetik.",
         "Sehr viel Raum, ein Gedanke pro Bildschirm, kleine Textgrößen neben sehr großen Abständen. Gedämpfte Naturtöne, ein "
         "einziger Akzent nur für die Handlung.",
         "Cormorant Garamond", "Karla"},
        {"werkstatt", "Werkstatt", "Handfest, direkt, ehrlich. Gut für Handwerk, Technik, Betriebe.",
         "Schmale kräftige Überschriften, Maßlinien, Nummern und Tabellen als Gestaltungselement. Arbeitsfotos groß und "
         "unbearbeitet. Farbe wie Markierungsspray, sparsam.",
         "Barlow Condensed", "Barlow"},
        {"praezise", "Präzise", "Sachlich, technisch, vertrauenswürdig. Gut für Software und B2B.",
         "Sichtbares Raster mit Haarlinien, echte Produktausschnitte statt Symbole, Zahlen in Tabellen. Dicht und geordnet, "
         "keine Verläufe, kein Leuchten.",
         "IBM Plex Sans Condensed", "IBM Plex Sans"},
        {"kino", "Kino", "Dunkel, dramatisch, bildstark. Gut für Film, Auto, Nachtleben.",
         "Bild oder Schrift füllt den Bildschirm, Text wie Untertitel gesetzt. Tiefes, leicht getöntes Schwarz, Szenenwechsel "
         "zwischen Abschnitten, eine Lichtfarbe.",
         "Big Shoulders Display", "Instrument Sans"},
        {"warm", "Handgemacht", "Warm, nahbar, persönlich. Gut für Café, Familie, Kurse.",
         "Weiche Serifen, Papiertöne, leicht unregelmäßige Formen und eigene Zeichnungen als SVG-Striche. Persönliche "
         "Ich-Texte, Fotos wie im Album versetzt.",
         "Young Serif", "Nunito Sans"},
        {"katalog", "Katalog", "Aufgeräumt, warenkundlich. Gut für Produkte und Pakete.",
         "Objekte freigestellt auf ruhigem Grund mit Bildunterschrift und Daten. Strenges Spaltenraster, Preise offen, kleine "
         "präzise Typografie neben großen Bildern.",
         "Schibsted Grotesk", "Source Serif 4"},
    };
    return presets;
}

std::optional<ArtDirection> ArtDirection::of(const FunnelConfig& config)
{
    // `depth` may be absent and is tested before it is dereferenced, so the order of these
    // conditions matters.
    if (!lookIsOpen(config) || !config.depth || !config.depth->contains(QStringLiteral("richtung")))
        return std::nullopt;
    const QString chosen = config.depth->value(QStringLiteral("richtung"));
    for (const ArtDirection& direction : all())
        if (direction.id == chosen)
            return direction;
    return std::nullopt;
}

QStringList ArtDirection::families(const FunnelConfig& config)
{
    if (!lookIsOpen(config))
        return {config.brand.fonts.heading.family, config.brand.fonts.body.family};
    // With "auto" and "warm" this gives Young Serif and Nunito Sans.
    if (const auto direction = of(config))
        return {direction->heading, direction->body};
    // These six all occur in presets but do not cover every pair: the fonts of "katalog", for one,
    // are listed only when it is chosen.
    return {"Newsreader", "Bricolage Grotesque", "Young Serif", "Barlow Condensed", "Instrument Sans", "Karla"};
}
