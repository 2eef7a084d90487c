/*
 * Holds the palettes and font pairs as lists and turns them, together with the texts and pages
 * from FunnelTypes, into one JSON document. Palette and FontPair code their own plain fields and
 * leave colours and fonts to the FunnelConfig records, so these nested objects have the same shape
 * here as in a funnel document. Both lists are built on first use and handed out by reference,
 * while presetsJSON() reads them and builds its bytes anew on each call.
 */
#include "FunnelPresets.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "projects/FunnelType.h"

#include <QJsonArray>

QJsonObject Palette::toJson() const
{
    return {{"id", id}, {"name", name}, {"mode", mode}, {"colors", colors.toJson()}};
}

Palette Palette::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("palette"));
    // The braces fill the fields by position and are evaluated left to right, so the order must
    // follow the declaration in the struct. The dotted context says where the colours sit inside
    // the palette.
    return {r.string("id"), r.string("name"), r.string("mode"),
            FunnelConfig::Colors::fromJson(r.child("colors"), QStringLiteral("palette.colors"))};
}

QJsonObject FontPair::toJson() const
{
    return {{"id", id}, {"name", name}, {"heading", heading.toJson()}, {"body", body.toJson()}, {"license", license}};
}

FontPair FontPair::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("fontPair"));
    // Heading and body go through the same FontRef reader; only the context text tells the two
    // apart.
    return {r.string("id"), r.string("name"),
            FunnelConfig::FontRef::fromJson(r.child("heading"), QStringLiteral("fontPair.heading")),
            FunnelConfig::FontRef::fromJson(r.child("body"), QStringLiteral("fontPair.body")), r.string("license")};
}

const QList<Palette>& FunnelPresets::palettes()
{
    // Colours are positional: primary, onPrimary, accent, background, surface, text, muted. Two
    // swapped values still compile. In the dark palettes onPrimary equals background (#0a0a0a
    // twice in the first one), in the light ones it is #ffffff. Since a document stores the id,
    // renaming one leaves documents with an id that no entry here has.
    static const QList<Palette> list{
        {"kalmora-dunkel", "KALMORA dunkel", "dark",
         {"#c8ff3d", "#0a0a0a", "#d9dde1", "#0a0a0a", "#141517", "#f2f3f4", "#c7cacd"}},
        {"mitternacht", "Mitternacht", "dark",
         {"#6f9bff", "#0b1020", "#b9c7e6", "#0b1020", "#141a2e", "#eef2fb", "#aab4cc"}},
        {"graphit-gold", "Graphit & Gold", "dark",
         {"#d8b25a", "#111111", "#e8e2d4", "#111111", "#1b1b1b", "#f4f1ea", "#bdb6a8"}},
        {"waldnacht", "Waldnacht", "dark",
         {"#5fd39b", "#0c1411", "#cfe3d8", "#0c1411", "#15201b", "#eef5f1", "#a9bdb3"}},
        {"papier-tinte", "Papier & Tinte", "light",
         {"#1f3fbf", "#ffffff", "#e9a23b", "#faf8f4", "#ffffff", "#141414", "#5b5b5b"}},
        {"terrakotta", "Terrakotta", "light",
         {"#b4472a", "#ffffff", "#2f5d50", "#fbf6f0", "#ffffff", "#221a16", "#6b5d55"}},
        {"salbei", "Salbei", "light",
         {"#2f6b52", "#ffffff", "#c58b3d", "#f5f7f3", "#ffffff", "#17201b", "#5a6660"}},
        {"koralle", "Koralle", "light",
         {"#c93a27", "#ffffff", "#1d3557", "#ffffff", "#f6f6f4", "#161616", "#5e5e5e"}},
    };
    return list;
}

const QList<FontPair>& FunnelPresets::fontPairs()
{
    const QString license = QStringLiteral("SIL Open Font License 1.1 (Google Fonts)");
    const QString sans = QStringLiteral("system-ui, sans-serif");
    const QString serif = QStringLiteral("Georgia, serif");
    // The static list is initialised on the first call only, so later calls build the three
    // strings above without using them. The fallback follows the kind of typeface: Georgia for the
    // serif headings, ui-monospace for JetBrains Mono, system-ui for the others.
    static const QList<FontPair> list{
        {"inter-tight-jetbrains-mono", "Inter Tight + JetBrains Mono", {"Inter Tight", {500, 700, 800}, sans},
         {"JetBrains Mono", {400, 600}, "ui-monospace, monospace"}, license},
        {"playfair-display-inter", "Playfair Display + Inter", {"Playfair Display", {600, 700, 800}, serif},
         {"Inter", {400, 500, 600}, sans}, license},
        {"space-grotesk-inter", "Space Grotesk + Inter", {"Space Grotesk", {500, 700}, sans},
         {"Inter", {400, 500, 600}, sans}, license},
        {"dm-serif-display-dm-sans", "DM Serif Display + DM Sans", {"DM Serif Display", {400}, serif},
         {"DM Sans", {400, 500, 700}, sans}, license},
        {"sora-manrope", "Sora + Manrope", {"Sora", {600, 700, 800}, sans}, {"Manrope", {400, 500, 700}, sans}, license},
        {"fraunces-work-sans", "Fraunces + Work Sans", {"Fraunces", {600, 700, 900}, serif},
         {"Work Sans", {400, 500, 600}, sans}, license},
    };
    return list;
}

namespace {
QJsonObject typeObject(FunnelType type)
{
    QJsonArray pages;
    // The loop keeps the returned temporary list alive until it ends. The two legal pages come
    // last in it.
    for (const auto& page : FunnelTypes::defaultPages(type))
        pages.append(page.toJson());
    return {{"id", rawValue(type)},
            {"title", FunnelTypes::title(type)},
            {"flow", FunnelTypes::flow(type)},
            {"description", FunnelTypes::description(type)},
            {"whatsappText", FunnelTypes::whatsappText(type)},
            {"pages", pages}};
}

// Works for any record whose toJson() gives a JSON value; the array keeps the order of the list.
template <typename T>
QJsonArray objects(const QList<T>& values)
{
    QJsonArray out;
    for (const T& value : values)
        out.append(value.toJson());
    return out;
}
}

QByteArray FunnelPresets::presetsJSON()
{
    QJsonArray types;
    // A further enum case needs no change here, but it must have its row of texts and its pages in
    // FunnelTypes.
    for (FunnelType type : allCases<FunnelType>())
        types.append(typeObject(type));
    // QJsonObject holds its keys sorted by name, so the order of these lines does not matter. The
    // version is this document's own number, separate from FunnelConfig::kVersion.
    const QJsonObject document{{"schema", "nb-funnel-builder-presets"},
                               {"version", 1},
                               {"palettes", objects(palettes())},
                               {"fontPairs", objects(fontPairs())},
                               {"funnelTypes", types}};
    return JsonWriter::write(document, {.indented = true, .escapeSlash = false});
}
