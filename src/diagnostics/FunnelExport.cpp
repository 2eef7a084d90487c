/*
 * Turns a command-line flag into two JSON files and an exit status. runIfRequested looks for the
 * folder, and write makes it and then one file after the other. The first step that fails stops
 * the rest and leaves its reason in the caller's string.
 */
#include "FunnelExport.h"
#include "core/AtomicFile.h"
#include "projects/FunnelPresets.h"
#include "funnel/model/FunnelSchema.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

namespace {
// Why a folder could not be made, in German.
QString folderFailure(const std::error_code& code)
{
    if (code == std::errc::not_a_directory || code == std::errc::file_exists)
        return QStringLiteral("Eine Datei steht an Stelle eines Ordners.");
    if (code == std::errc::permission_denied || code == std::errc::read_only_file_system)
        return QStringLiteral("Keine Berechtigung, den Ordner anzulegen.");
    return QStringLiteral("Der Ordner konnte nicht angelegt werden (%1).").arg(QString::fromLocal8Bit(code.message()));
}

bool makeFolder(const QString& folder, QString* error)
{
    std::error_code code;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, code);
    // An existing folder is no error for create_directories, so its return value is not used and
    // is_directory decides.
    if (!code && std::filesystem::is_directory(path, code))
        return true;
    // The path is there but is no folder. Without a code of its own, folderFailure would report
    // the text for success.
    if (!code)
        code = std::make_error_code(std::errc::not_a_directory);
    *error = folder + QStringLiteral(": ") + folderFailure(code);
    return false;
}

bool writeFile(const QString& path, const QByteArray& data, QString* error)
{
    // A result that tests as false means the file was written.
    if (!AtomicFile::replaceEntry(path, data))
        return true;
    // The reason is worked out afterwards from whether the folder is writable, not taken from the
    // failed call.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    *error = path + QStringLiteral(": ")
             + (folder.isWritable() ? QStringLiteral("Die Datei konnte nicht geschrieben werden.")
                                    : QStringLiteral("Keine Berechtigung, in den Ordner zu schreiben."));
    return false;
}
}

std::optional<QString> FunnelExport::requestedFolder(const QStringList& arguments)
{
    const qsizetype flag = arguments.indexOf(QStringLiteral("--funnel-export"));
    if (flag < 0 || flag + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(flag + 1);
}

// If the second file fails, the first one stays in place.
bool FunnelExport::write(const QString& folder, QString* error)
{
    const QDir dir(folder);
    return makeFolder(folder, error)
           && writeFile(dir.filePath(QStringLiteral("funnel-builder.schema.json")), FunnelSchema::text(), error)
           && writeFile(dir.filePath(QStringLiteral("funnel-builder-presets.json")), FunnelPresets::presetsJSON(), error);
}

// Nothing means "go on and start the app", whereas 0 means the export ran and succeeded.
std::optional<int> FunnelExport::runIfRequested(const QStringList& arguments)
{
    const auto folder = requestedFolder(arguments);
    if (!folder)
        return std::nullopt;
    QString error;
    if (!write(*folder, &error)) {
        std::fprintf(stderr, "Export fehlgeschlagen: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("geschrieben: %s\n", QFile::encodeName(*folder).constData());
    return 0;
}
