#pragma once
#include "projects/FunnelConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The logo files and favicon of a funnel project, made in memory so that the project writer
// only stores them. Safe on any thread (the PNG needs a QGuiApplication and registered fonts,
// see LogoMaker).
namespace FunnelLogoFiles {
struct File {
    // Relative to the project folder, e.g. "brand/logo.svg".
    QString path;
    // Nothing for an uploaded logo, which the writer copies from the upload.
    std::optional<QByteArray> bytes;
    bool operator==(const File&) const = default;
};

// For a generated logo the three SVG marks (brand colours, light and dark ground), the
// favicon and the PNG; for an upload the copy's place and the favicon; otherwise nothing.
// A PNG that cannot be made is left out.
QList<File> of(const FunnelConfig& config);
// The relative paths `of` plans, without making anything: the PNG is always named.
QStringList paths(const FunnelConfig& config);
}
