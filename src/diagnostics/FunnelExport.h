#pragma once
#include <QStringList>
#include <optional>

// `nubrik --funnel-export <folder>`: writes "funnel-builder.schema.json" and
// "funnel-builder-presets.json" for other tools. Runs instead of the app, before the
// single-instance hand-over and without a display or application object.
namespace FunnelExport {
// The folder after the first "--funnel-export"; nothing when the flag is missing or last.
std::optional<QString> requestedFolder(const QStringList& arguments);

// Makes the folder with its parents and writes both files atomically. False with a German
// "<path>: <reason>" in `error` when the folder cannot be made or a file not written.
bool write(const QString& folder, QString* error);

// Runs the export when asked for: prints "geschrieben: <folder>" (or the failure on
// standard error) and gives the exit status. Nothing when not asked for.
std::optional<int> runIfRequested(const QStringList& arguments);
}
