/*
 * Fills one funnel configuration from fixed texts and the presets, step by step in a single pass.
 * The palette and the font pair are looked up by id and copied in, and the logo is then made from
 * the chosen fonts.
 */
#include "SampleFunnel.h"
#include "core/RawValue.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"

namespace {
const QString kName = QStringLiteral("Yoga Retreat Frühling");
// Reserved example domain and a number from the range set aside for fiction.
const QString kDomain = QStringLiteral("yoga-retreat.example");
const QString kWhatsapp = QStringLiteral("+49 176 00000000");

// Copies the mode, id and colours together, so they always match. An unknown id leaves the brand
// as it was.
void takePalette(FunnelConfig& config, const QString& id)
{
    for (const Palette& palette : FunnelPresets::palettes()) {
        if (palette.id != id)
            continue;
        config.brand.mode = palette.mode;
        config.brand.paletteId = palette.id;
        config.brand.colors = palette.colors;
        return;
    }
}

// Sets the pair's id and both of its fonts, heading first; an unknown id changes nothing.
void takeFontPair(FunnelConfig& config, const QString& id)
{
    for (const FontPair& pair : FunnelPresets::fontPairs()) {
        if (pair.id != id)
            continue;
        config.brand.fontPairId = pair.id;
        config.brand.fonts = {pair.heading, pair.body};
        return;
    }
}
}

FunnelConfig SelfTest::sampleFunnel(const QString& folder, FunnelType type)
{
    FunnelConfig config;
    config.project.name = kName;
    // Derived from the same name, so the two cannot drift apart.
    config.project.slug = FunnelWriter::slug(kName);
    config.project.folder = folder;
    config.project.domain = kDomain;
    config.funnel.type = rawValue(type);
    config.funnel.pages = FunnelTypes::defaultPages(type);
    config.content.offer = QStringLiteral("Fünf Tage Yoga-Retreat an der Ostsee für Berufstätige");
    config.content.audience = QStringLiteral("Gestresste Berufstätige, die Ruhe und eine feste Routine suchen");
    config.content.outcome = QStringLiteral("Mit einer 20-Minuten-Routine entspannter durch die Woche");
    config.content.whatsappNumber = kWhatsapp;
    // The template's "{angebot}" marker is replaced by the project name, not by the longer `offer`
    // text.
    config.content.whatsappText = FunnelTypes::whatsappText(type).replace(QStringLiteral("{angebot}"), kName);
    config.content.legal.company = QStringLiteral("Muster Yoga GmbH (Platzhalter)");
    takePalette(config, QStringLiteral("salbei"));
    takeFontPair(config, QStringLiteral("fraunces-work-sans"));
    // Must follow takeFontPair(), whose font families go into the variants. Index 2 is the third
    // variant, so at least three are required.
    config.brand.logo.generator = LogoMaker::variants(QStringLiteral("Yoga Retreat"), config.brand.fonts.heading.family,
                                                      config.brand.fonts.body.family)
                                      .at(2);
    return config;
}
