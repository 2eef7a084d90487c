#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FunnelConfig;

// A named visual concept offered when the look is left to the agent (palette "auto"): its
// character, binding rules and two free web-font families. Chosen by the depth entry
// "richtung".
struct ArtDirection {
    QString id;
    QString name;
    QString feel;
    QString rules;
    QString heading;
    QString body;

    bool operator==(const ArtDirection&) const = default;

    // The eight presets, in the order they are offered.
    static const QList<ArtDirection>& all();
    // The preset named exactly by "richtung" when the palette is "auto"; nothing otherwise.
    static std::optional<ArtDirection> of(const FunnelConfig& config);
    // The families to install: the chosen direction's, six defaults when none is chosen, or
    // the configured pair's with a fixed palette. Duplicates and empty names stay.
    static QStringList families(const FunnelConfig& config);
};
