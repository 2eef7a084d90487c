/*
 * Holds the fixed list of design styles and turns one of them into the German instruction text for
 * a page. A stored id is looked up with `of`, which searches the list from `all`, and `prompt` on
 * the style found combines its own texts with the tone, the offer and rules shared by every style.
 * Nothing here changes after the list is built, so the calls need no order.
 */
#include "StyleKind.h"

#include <QStringList>

const QList<StyleKind>& StyleKind::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The values are positional: a new entry must give them in the same order as the
    // others, with an id of its own, because the lookup stops at the first match.
    static const QList<StyleKind> presets{
        {"minimal", "Minimal", "Viel Raum, wenig Elemente, präzise Schrift.",
         "Ein Gedanke je Bildschirm, höchstens ein Akzent nur für die Handlung, keine Schatten, keine Dekoration. Wirkung über "
         "Größe, Weißraum, Ausrichtung und ein einziges starkes Bild.",
         "papier", "nacht", "ruhig"},
        {"editorial", "Editorial", "Wie ein gutes Magazin: Serifen, Zitate, Rhythmus.",
         "Asymmetrisches Raster, große Serifen, Bilder mit Bildunterschrift, wechselnde Spaltenbreiten, Zitat als eigener "
         "Moment.",
         "sand", "rubin", "vorhang"},
        {"kino", "Kinoreif", "Große Bilder, Szenen, Scroll-Inszenierung.",
         "Jeder Abschnitt ist eine Szene mit eigenem Bildausschnitt, Übergänge folgen dem Scrollen, riesige Schrift im Bild, "
         "Text nie auf unruhiger Fläche.",
         "tag", "nacht", "fokus"},
        {"produkt", "Produkt", "Klar, modern, interaktiv. Für Software und Tools.",
         "Echtes Produkt statt Symbole, Bento mit ungleichen Größen, interaktive Beispiele, klare Nutzensätze, sparsame Tiefe.",
         "kobalt", "ozean", "fokus"},
        {"warm", "Warm und nahbar", "Persönlich, weich, menschlich.",
         "Papier- und Naturtöne, Porträt früh, persönliche Sprache, weiche Formen, ruhige Bewegungen.", "sand", "wald",
         "ruhig"},
        {"luxus", "Edel", "Ruhig, kostbar, zurückhaltend.",
         "Sehr wenig Farbe, feine Schrift in großen Graden, große Abstände, langsame Bewegungen, Details statt Effekte.",
         "papier", "rubin", "vorhang"},
        {"frisch", "Frisch und mutig", "Farbig, jung, direkt.",
         "Volle Farbflächen, kräftige Schrift, überraschende Ausschnitte, ein wiederkehrendes grafisches Element.", "tag",
         "wald", "fokus"},
        {"handwerk", "Handfest", "Ehrlich und klar, für Betriebe vor Ort.",
         "Echte Arbeitsfotos groß, klare Leistungen, Telefon und Ort immer sichtbar, kräftige schmale Überschriften.",
         "kobalt", "nacht", "ruhig"},
    };
    return presets;
}

// An unset id and an unknown one both give nothing, so callers cannot tell them apart. The
// comparison is exact, upper and lower case included, and the result is a copy of the entry.
std::optional<StyleKind> StyleKind::of(const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    for (const StyleKind& kind : all())
        if (kind.id == *id)
            return kind;
    return std::nullopt;
}

QString StyleKind::prompt(bool darkTone, const QString& offer) const
{
    // An empty offer would leave the first sentence without an object, so it points to the
    // briefing instead.
    const QString subject = offer.isEmpty() ? QStringLiteral("das Angebot aus dem Briefing") : offer;
    const QString tone = darkTone ? QStringLiteral("dunkel") : QStringLiteral("hell");
    // The parts are joined with line breaks in this order: subject, style, the style's own rules,
    // then the shared demands on opening, motion and what is forbidden. Passing all three values
    // to one arg call fills the markers in a single pass, so a percent sign followed by a digit in
    // a style's text would not be replaced in turn. With darkTone set, the second part ends in
    // "Grundton: dunkel."
    return QStringList{
        QStringLiteral("Gestalte eine Premium-Seite für: ") + subject,
        QStringLiteral("Stil: %1 – %2 Grundton: %3.").arg(name, feel, tone),
        rules,
        QStringLiteral("Einstieg: füllt den ersten Bildschirm, Titel höchstens zwei Zeilen, ein Hauptknopf, ein starkes Bild "
                       "oder eine Schrift-Idee aus dem Angebot. Danach 6 bis 8 Abschnitte, jeder mit anderem Aufbau."),
        QStringLiteral("Bewegung: eine durchgehende Signatur beim Scrollen, weich, mit Rücksicht auf „Bewegung reduzieren“. "
                       "Eigene Handy-Fassung."),
        QStringLiteral("Verboten: Etikett über Überschriften, drei gleiche Karten, alles mittig, lila Verläufe, Leuchten, "
                       "Emojis als Symbole, erfundene Zahlen oder Stimmen."),
    }
        .join(u'\n');
}
