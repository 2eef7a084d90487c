#pragma once
#include "core/NubrikError.h"
#include "projects/FunnelConfig.h"
#include "funnel/model/FunnelLogoFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <optional>

// Turns funnel documents into project folders and back. Stateless; `write` blocks (files, and
// with `runFramework` the font download and the framework's setup for up to a minute), so the
// app calls it off the main thread. `plannedFiles`, `conflicts` and `slug` are quick.
namespace FunnelWriter {
// The outcome of one write; relative paths use "/".
struct Result {
    // Absolute, trimmed and with "~" expanded.
    QString folder;
    // Files written in this run, in write order.
    QStringList written;
    // Files that existed and were kept, in write order.
    QStringList skipped;
    // What the framework's setup said; absent when it did not run.
    std::optional<QString> frameworkLog;
    bool operator==(const Result&) const = default;
};

// One file of a project, made in memory.
struct File {
    QString path;
    QByteArray bytes;
    bool operator==(const File&) const = default;
};

// Every file of a write in write order: the brand files, then the documents, which come after
// the variant design, fonts and material are in place.
struct Files {
    QList<File> brand;
    QList<File> documents;
};

// The bytes of "funnel-builder.json": indented, keys sorted, "/" unescaped, UTF-8. With
// `folderTilde` the project folder is written trimmed and with "~" for the home folder.
QByteArray configJSON(const FunnelConfig& config, bool folderTilde);

// The document in "<folder>/funnel-builder.json", its project folder absolute again.
// Throws NubrikError: "Funnel-Builder" code 1 when the file is missing or from a newer
// version, the decoder's own error when the file is not a valid document.
FunnelConfig read(const QString& folder);

// The logo files and favicon of the document's logo choice with their bytes (see
// FunnelLogoFiles::of); empty without a logo.
QList<FunnelLogoFiles::File> logoFiles(const FunnelConfig& config);

// The error of this namespace: domain "Funnel-Builder", code 1.
NubrikError err(const QString& message);

// The web-safe short name of a project name: lower case, umlauts spelt out, runs of anything
// but letters and numbers as one "-", at most 50 characters. "Müller & Söhne GmbH" gives
// "mueller-soehne-gmbh".
QString slug(const QString& name);

// The copy that a write stores: slug filled from the name when empty, `updatedAt` set to
// `now`, step 6 and the logo's files listed. The caller's document stays as it is.
FunnelConfig writtenDocument(const FunnelConfig& config, const QDateTime& now);

// The files of the written document, made in memory. Reads an uploaded logo and portrait,
// which must be image files of at most 20 MB; throws "Datei nicht gefunden: <path>" or
// "Keine Bilddatei: <path>" otherwise.
Files files(const FunnelConfig& written);

// Writes the project into the document's folder. Existing files are kept unless `overwrite`;
// "funnel-builder.json" is always written. Nothing is written through a link: a planned file
// that is one is replaced as an entry, and a "brand" or "material" folder that is one stops the
// write. Input errors stop it before anything is written; a later failure throws at once and
// leaves what was written. `runFramework` allows the font download and the framework's setup.
Result write(const FunnelConfig& config, bool overwrite, bool runFramework,
             const QDateTime& now = QDateTime::currentDateTimeUtc());

// The relative paths a write produces, in a fixed order (not the write order).
QStringList plannedFiles(const FunnelConfig& config);
// The planned files that already exist in the document's folder, without "funnel-builder.json".
QStringList conflicts(const FunnelConfig& config);

// Prepares `project` for the installed agent-rules framework: its setup script under `node`
// (60 s), else the framework store's own preparation. Returns what happened as text. Blocking.
QString runSetup(const QString& project);
}
