#pragma once
#include "projects/FunnelType.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One recorded scan, read from "<folder>/funnel.json" (format version 1), written by the scan
// script or imported from the browser add-on. Reading is lenient: a key of the wrong type counts
// as missing, and a path that leads out of the scan folder, or names no file, stays empty.
struct FunnelScanResult {
    struct Video {
        QString path;
        QString format; // "frames" for a player page, else a container such as "webm"
        std::optional<QString> encoder;
        std::optional<QString> codec;

        bool operator==(const Video&) const = default;
    };

    struct Step {
        QString id;
        QString dir; // absolute; empty when the step's folder lies outside the scan
        QString url;
        QString title;
        QString kind;
        QString kindLabel;
        QString via;
        QString viaLabel;
        std::optional<QString> desktop;
        std::optional<QString> mobile;
        std::optional<QString> atfDesktop;
        std::optional<QString> atfMobile;
        std::optional<QString> videoDesktop;
        std::optional<QString> videoMobile;
        QStringList sections;
        std::optional<QString> ctaText;
        int forms = 0;
        bool hasPrices = false;
        bool countdown = false;
        QMap<QString, Video> videoInfo; // "desktop", "mobile"

        bool operator==(const Step&) const = default;
    };

    struct Swatch {
        QString hex;
        double share = 0;
        bool operator==(const Swatch&) const = default;
    };

    struct Font {
        QString role; // h1, h2, h3, body, button
        QString family;
        int size = 0;
        int weight = 400;
        bool operator==(const Font&) const = default;
    };

    struct Tech {
        QString label;
        QStringList values;
        bool operator==(const Tech&) const = default;
    };

    QString folder;
    QString startUrl;
    QList<Step> steps;
    std::optional<QString> stopReason;
    std::optional<QString> stopMessage;
    bool optinUsed = false;
    QMap<QString, QString> roles;
    QList<Swatch> palette;
    QList<Font> fonts;
    QMap<QString, int> spacing;
    QList<Tech> tech;
    std::optional<int> lcp;
    std::optional<double> megabytes;

    bool operator==(const FunnelScanResult&) const = default;

    // The scan in `folder`, or nothing when its "funnel.json" is missing, no JSON object, or of
    // a newer format.
    static std::optional<FunnelScanResult> load(const QString& folder);
    // The words that mark a webinar funnel, in the order they are tried.
    static const QStringList& webinarWords();
    // The kind of funnel the scanned one resembles.
    FunnelType funnelType() const;
};
