#pragma once
#include "projects/FunnelConfig.h"

#include <QByteArray>
#include <QList>

// A built-in colour palette; `id` is stored as brand.paletteId.
struct Palette {
    QString id;
    QString name;
    // "dark" or "light", stored as brand.mode.
    QString mode;
    FunnelConfig::Colors colors;

    bool operator==(const Palette&) const = default;
    QJsonObject toJson() const;
    static Palette fromJson(const QJsonObject& json);
};

// A built-in pair of web fonts; `id` is stored as brand.fontPairId.
struct FontPair {
    QString id;
    QString name;
    FunnelConfig::FontRef heading;
    FunnelConfig::FontRef body;
    QString license;

    bool operator==(const FontPair&) const = default;
    QJsonObject toJson() const;
    static FontPair fromJson(const QJsonObject& json);
};

// The builder's fixed choices. The lists are made once and never change, so any thread may
// read them.
namespace FunnelPresets {
// The eight palettes; the first is a new document's look.
const QList<Palette>& palettes();
// The six font pairs; the first is a new document's pair.
const QList<FontPair>& fontPairs();
// "funnel-builder-presets.json": palettes, font pairs and every type with its texts and
// default pages, written like "funnel-builder.json".
QByteArray presetsJSON();
}
