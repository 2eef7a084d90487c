#include "FunnelHackImport.h"
#include "FunnelScanResult.h"
#include "funnel/model/FunnelWriter.h"
#include "platform/ExclusiveFolder.h"
#include "platform/SafeUnzip.h"
#include "core/NubrikError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// "funnel.json", "funnelhack/funnel.json" or one folder more above it.
constexpr int kMaxDepth = 3;

QString invalidRecording()
{
    return QStringLiteral("Im ZIP liegt keine gültige funnel.json (Format funnelhack/, schemaVersion 1).");
}

fs::path fsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

NubrikError fileError(const QString& what, const std::error_code& error)
{
    return FunnelWriter::err(what + QStringLiteral(": ") + QString::fromLocal8Bit(error.message()));
}

QStringList namesByBytes(const QString& folder)
{
    QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

// The folder of the shallowest "funnel.json" within `kMaxDepth` levels, breadth first with the
// names of each folder in byte order, so every machine picks the same one.
std::optional<QString> firstScanFolder(const QString& root)
{
    QStringList level{root};
    for (int depth = 1; depth <= kMaxDepth && !level.isEmpty(); ++depth) {
        QStringList deeper;
        for (const QString& folder : level)
            for (const QString& name : namesByBytes(folder)) {
                const QString path = folder + u'/' + name;
                if (name == QLatin1String("funnel.json"))
                    return folder;
                const QFileInfo info(path);
                if (info.isDir() && !info.isSymLink())
                    deeper.append(path);
            }
        level = deeper;
    }
    return std::nullopt;
}

// Copies the scan into the project folder beside the old one first, so the old "funnelhack"
// only goes when the new one is complete.
QString putInPlace(const QString& scan, const QString& projectFolder)
{
    std::error_code error;
    fs::create_directories(fsPath(projectFolder), error);
    if (error)
        throw fileError(QStringLiteral("Der Projektordner „%1“ ließ sich nicht anlegen").arg(projectFolder), error);
    const auto staging = ExclusiveFolder::make(projectFolder, QStringLiteral(".nubrik-import-"));
    if (!staging)
        throw fileError(QStringLiteral("Im Projektordner „%1“ ließ sich kein Arbeitsordner anlegen").arg(projectFolder),
                        std::error_code(errno, std::generic_category()));
    const fs::path copy = fsPath(staging->file(QStringLiteral("funnelhack")));
    // The unpacked tree holds no links; copy_symlinks keeps any that appeared as links.
    fs::copy(fsPath(scan), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        throw fileError(QStringLiteral("Die Aufnahme ließ sich nicht in den Projektordner kopieren"), error);
    const QString target = projectFolder + QStringLiteral("/funnelhack");
    // remove_all takes a link itself, never what it points to.
    fs::remove_all(fsPath(target), error);
    if (!error)
        fs::rename(copy, fsPath(target), error);
    if (error)
        throw fileError(QStringLiteral("Der Ordner „%1“ ließ sich nicht ersetzen").arg(target), error);
    return target;
}
}

QString FunnelHackImport::importZip(const QString& zip, const QString& projectFolder)
{
    const auto unpacked
        = ExclusiveFolder::make(QDir(QDir::tempPath()).absolutePath(), QStringLiteral("nubrik-import-"));
    if (!unpacked)
        throw fileError(QStringLiteral("Der Ordner zum Entpacken ließ sich nicht anlegen"),
                        std::error_code(errno, std::generic_category()));
    if (!SafeUnzip::unpack(QFileInfo(zip).absoluteFilePath(), unpacked->path(), {kMaxEntries, kMaxBytes}))
        throw FunnelWriter::err(SafeUnzip::failureText());
    const auto scan = firstScanFolder(unpacked->path());
    if (!scan || !FunnelScanResult::load(*scan))
        throw FunnelWriter::err(invalidRecording());
    return putInPlace(*scan, projectFolder);
}

QString FunnelHackImport::placeScan(const QString& scan, const QString& projectFolder)
{
    return putInPlace(scan, projectFolder);
}
