#pragma once
#include <QString>
#include <QStringList>

// Web fonts downloaded into a project, so the site serves them itself.
namespace FontFetch {
// Installs `families` into "<project>/brand/fonts" with "brand/fonts.css"; returns the
// families installed. Blocks its caller.
QStringList install(const QStringList& families, const QString& project);
}
