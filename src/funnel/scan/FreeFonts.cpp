/*
 * Decides whether a measured font family can be kept and otherwise picks a free replacement,
 * trying three sources in turn: the set of free families, the table of known look-alikes and last
 * a guess from words in the name. Both tables are keyed in lower case, so a name has to be lowered
 * before a lookup. The replacements named here, in the table as in the category fallback, are
 * themselves members of the free set; a new one should be added there too, so that choose() keeps
 * its own results unchanged.
 */
#include "FreeFonts.h"
#include "FunnelScanResult.h"

#include <algorithm>
#include <initializer_list>

namespace {
QSet<QString> lowerSet(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromUtf8(name).toLower());
    return set;
}

// Plain substring search, not whole words, and case-sensitive: the text has to be lowered already
// and the words written in lower case.
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.contains(QLatin1String(word)); });
}

// Last resort of choose(). The role matters for serif and sans only; a display or mono family gets
// the same substitute as heading and as body.
QString substituteByCategory(FreeFonts::Category category, FreeFonts::Role role)
{
    const bool heading = role == FreeFonts::Role::heading;
    switch (category) {
    case FreeFonts::Category::serif:
        return heading ? QStringLiteral("Playfair Display") : QStringLiteral("Lora");
    case FreeFonts::Category::display:
        return QStringLiteral("Oswald");
    case FreeFonts::Category::mono:
        return QStringLiteral("JetBrains Mono");
    case FreeFonts::Category::sans:
        break;
    }
    return heading ? QStringLiteral("Inter Tight") : QStringLiteral("Inter");
}
}

const QSet<QString>& FreeFonts::free()
{
    // Built on the first call, which C++ makes thread-safe for a local static; later calls only
    // read. The names can keep their usual spelling because lowerSet() lowers them.
    static const QSet<QString> families = lowerSet({
        "Inter", "Inter Tight", "JetBrains Mono", "Playfair Display", "Space Grotesk", "DM Serif Display", "DM Sans",
        "DM Mono", "Sora", "Manrope", "Fraunces", "Work Sans", "Roboto", "Roboto Flex", "Roboto Slab", "Roboto Mono",
        "Roboto Condensed", "Open Sans", "Lato", "Montserrat", "Poppins", "Source Sans 3", "Source Sans Pro",
        "Source Serif 4", "Source Serif Pro", "Source Code Pro", "Nunito", "Nunito Sans", "Raleway", "Rubik", "Karla",
        "Mulish", "Barlow", "Barlow Condensed", "Outfit", "Plus Jakarta Sans", "Figtree", "Urbanist", "Lexend",
        "Quicksand", "Josefin Sans", "Cabin", "Libre Franklin", "Libre Baskerville", "Merriweather",
        "Merriweather Sans", "Lora", "EB Garamond", "Cormorant", "Cormorant Garamond", "Crimson Pro", "Crimson Text",
        "PT Serif", "PT Sans", "Noto Sans", "Noto Serif", "IBM Plex Sans", "IBM Plex Serif", "IBM Plex Mono",
        "Fira Sans", "Fira Code", "Space Mono", "Oswald", "Bebas Neue", "Anton", "Archivo", "Archivo Black",
        "Abril Fatface", "Bitter", "Spectral", "Cardo", "Prata", "Ubuntu", "Heebo", "Kanit", "Assistant",
        "Red Hat Display", "Red Hat Text", "Epilogue", "Syne", "Unbounded", "Jost", "Instrument Sans",
        "Instrument Serif", "Bricolage Grotesque", "Onest", "Geist", "Geist Mono", "Hanken Grotesk",
        "Schibsted Grotesk", "Albert Sans", "Be Vietnam Pro", "Public Sans", "Overpass", "Titillium Web", "Exo 2",
        "Saira", "Teko", "Righteous", "Dancing Script", "Caveat", "Pacifico", "Great Vibes", "Satisfy",
        "Libre Caslon Text", "Playfair", "Gloock", "Young Serif", "Newsreader", "Literata", "Alegreya",
        "Alegreya Sans", "Vollkorn", "Zilla Slab", "Arvo", "Josefin Slab", "Tinos", "Arimo", "Cousine", "Carlito",
        "Caladea", "Atkinson Hyperlegible", "Lexend Deca", "Chivo", "Sarabun", "Mukta", "Hind", "Questrial",
        "Varela Round", "M PLUS Rounded 1c", "Comfortaa", "Didact Gothic", "Signika", "Asap", "Catamaran",
        "Inconsolata",
    });
    return families;
}

const QHash<QString, QString>& FreeFonts::similar()
{
    // Flips the groups into one entry per replaced name, so choose() needs a single lookup:
    // "avenir|avenir next" becomes two keys, both giving "Nunito Sans".
    static const QHash<QString, QString> table = [] {
        // Each free substitute with the names it stands in for, separated by "|".
        static const std::pair<const char*, const char*> groups[]{
            {"Inter", "helvetica|helvetica neue|arial|sf pro|sf pro text|-apple-system|system-ui|segoe ui|graphik|"
                      "aktiv grotesk|neue haas grotesk|univers"},
            {"Inter Tight", "sf pro display"},
            {"Nunito Sans", "avenir|avenir next"},
            {"Jost", "futura|futura pt"},
            {"Montserrat", "proxima nova|gotham"},
            {"DM Sans", "circular|circular std"},
            {"Plus Jakarta Sans", "gilroy"},
            {"Hind", "frutiger"},
            {"Source Sans 3", "myriad pro"},
            {"Lato", "gill sans"},
            {"Josefin Sans", "brandon grotesque"},
            {"Barlow", "din|din pro"},
            {"Merriweather", "georgia"},
            {"Libre Baskerville", "times|times new roman|baskerville"},
            {"EB Garamond", "garamond|adobe garamond pro"},
            {"Libre Caslon Text", "caslon"},
            {"Playfair Display", "didot|bodoni"},
            {"Crimson Pro", "minion pro"},
            {"Caladea", "cambria"},
            {"Fraunces", "canela"},
            {"Lora", "freight"},
            {"Newsreader", "tiempos"},
            {"JetBrains Mono", "courier|courier new|menlo|monaco|consolas"},
            {"Anton", "impact"},
            {"Oswald", "league gothic|trade gothic"},
        };
        QHash<QString, QString> map;
        // Names go in as written, so they must be lower case and have no blanks around "|", or
        // choose() would not find them. insert() overwrites, so a name put in two groups would
        // keep the later one.
        for (const auto& [substitute, names] : groups)
            for (const QString& name : QString::fromUtf8(names).split(u'|'))
                map.insert(name, QString::fromUtf8(substitute));
        return map;
    }();
    return table;
}

FreeFonts::Category FreeFonts::category(const QString& family)
{
    const QString name = family.toLower();
    // The order of the tests settles names that fit several groups. Mono comes first, so "Noto
    // Sans Mono" is mono and not sans.
    if (containsAny(name, {"mono", "code", "courier", "consolas", "menlo", "monaco"}))
        return Category::mono;
    // A name with "serif" in it is held back from display: "DM Serif Display" passes on, has no
    // sans word and ends as serif, while "Franklin Gothic" stops here.
    if (containsAny(name, {"display", "condensed", "compressed", "headline", "impact", "gothic", "black", "poster"})
        && !name.contains(QLatin1String("serif")))
        return Category::display;
    // Has to precede the serif test, whose words also occur in sans names: "Merriweather Sans"
    // would become serif through "merriweather".
    if (containsAny(name, {"sans", "grotesk", "grotesque"}))
        return Category::sans;
    if (containsAny(name, {"serif", "georgia", "times", "garamond", "baskerville", "caslon", "didot", "bodoni",
                           "minion", "cambria", "canela", "freight", "tiempos", "playfair", "merriweather", "lora",
                           "fraunces", "spectral", "cardo", "prata", "bitter", "slab", "book", "antiqua"}))
        return Category::serif;
    return Category::sans;
}

FreeFonts::Choice FreeFonts::choose(const QString& family, Role role)
{
    const QString trimmed = family.trimmed();
    const QString key = trimmed.toLower();
    // The free set wins and keeps the caller's spelling: " Open Sans " gives "Open Sans" with
    // isFree true.
    if (free().contains(key))
        return {trimmed, true};
    // A hit here ignores the role: "Helvetica Neue" gives "Inter" for headings too, where the
    // category fallback would say "Inter Tight".
    if (const auto substitute = similar().constFind(key); substitute != similar().cend())
        return {*substitute, false};
    return {substituteByCategory(category(trimmed), role), false};
}

QStringList FreeFonts::notes(const FunnelScanResult& result)
{
    QStringList out;
    // Families are compared without case. The first font of a family also sets the role for its
    // note, so an unlisted serif seen first as "h1" is noted with "Playfair Display" and gets no
    // second note with "Lora" when it returns as "body".
    QSet<QString> seen;
    for (const FunnelScanResult::Font& font : result.fonts) {
        const QString key = font.family.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const Choice choice = choose(font.family, font.role == QLatin1String("body") ? Role::body : Role::heading);
        if (!choice.isFree)
            out.append(QStringLiteral("Vorbild nutzt ") + font.family + QStringLiteral(" (Lizenz prüfen); Vorschlag: ")
                       + choice.family + u'.');
    }
    return out;
}
