#pragma once
#include "core/NubrikError.h"
#include "funnel/model/FunnelConfig.h"
#include "funnel/model/FunnelLogoFiles.h"

#include <QByteArray>

// Turns funnel documents into project files and back.
namespace FunnelWriter {
// The bytes of "funnel-builder.json": indented, keys sorted, "/" unescaped, UTF-8. With
// `folderTilde` the project folder is written trimmed and with "~" for the home folder.
QByteArray configJSON(const FunnelConfig& config, bool folderTilde);

// The document in "<folder>/funnel-builder.json", its project folder absolute again.
// Throws NubrikError: "Funnel-Builder" code 1 when the file is missing or from a newer
// version, the decoder's own error when the file is not a valid document.
FunnelConfig read(const QString& folder);

// The logo files and favicon of the document's logo choice with their bytes (see
// FunnelLogoFiles::of); empty without a logo. Throws NubrikError when the PNG cannot be made.
QList<FunnelLogoFiles::File> logoFiles(const FunnelConfig& config);

// The error of this namespace: domain "Funnel-Builder", code 1.
NubrikError err(const QString& message);
}
