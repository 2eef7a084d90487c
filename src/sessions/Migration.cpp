/*
 * Brings version 1's projects and settings over when the app starts. run() lets copyData() decide:
 * a nullopt from it ends the start-up work, so a projects file already in the target also keeps
 * the settings from being taken over again. Otherwise the missing settings are written to the
 * file, the shared defaults reloaded, the marker set and all of it flushed. relinkCommand() stands
 * apart and is not called by run().
 */
#include "Migration.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "platform/AppIdentity.h"
#include "projects/ProjectStore.h"
#include "agents/Installer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <unistd.h>

namespace {
const QString kProjectsFile = QStringLiteral("projects.json");
// Same key and default as SetupModel::kTakenOver; a rename has to change both.
const Defaults::Key kTakenOver{"uebernommenVonV1", Defaults::Type::Bool, false};

std::optional<QByteArray> acceptedProjects(const QString& path)
{
    const auto bytes = AtomicFile::read(path);
    // The bytes that were checked are the bytes returned, so the file is not read a second time
    // before it is copied.
    if (!bytes || !ProjectStore::readable(*bytes) || !QJsonDocument::fromJson(*bytes).isObject())
        return std::nullopt;
    return bytes;
}

// Values go over as QSettings reads and writes them, so every type stays as version 1 kept it.
void takeOverSettings()
{
    if (!QFileInfo::exists(Migration::v1SettingsPath()))
        return;
    const QSettings old(Migration::v1SettingsPath(), QSettings::IniFormat);
    std::vector<SettingsFile::Change> missing;
    {
        // The block ends this reader before apply() writes the same file. A value already set here
        // wins, and a key unset on both sides is left unset.
        const QSettings own(Defaults::shared().filePath(), QSettings::IniFormat);
        for (const char* key : Migration::keys) {
            const QString name = QString::fromLatin1(key);
            if (!own.contains(name) && old.contains(name))
                missing.push_back({name, old.value(name)});
        }
    }
    if (const QString error = SettingsFile::apply(Defaults::shared().filePath(), missing); !error.isEmpty())
        qWarning().noquote() << error;
    // apply() was given the file's path, not the shared defaults, so they have to read it again
    // before run() sets its marker.
    Defaults::shared().reload();
}

// The link's own destination text, not followed; empty when it is no link.
QString linkDestination(const QString& path)
{
    // readlink() writes no terminating zero; its return value gives the length to cut the buffer
    // to.
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    return length < 0 ? QString() : QFile::decodeName(buffer.left(length));
}
}

const std::array<const char*, 12> Migration::keys = {
    "defaultAgent",    "favorites",       "recentFolders", "lastFolder", "templates",         "projectRoot",
    "karvexPath",      "approvalTimeout", "feedRead",      "limitsShow", "showPersonaTicker", "soundsOn",
};

QString Migration::v1DataDir()
{
    return AppHome::home() + QStringLiteral("/.nubrik");
}

QString Migration::v1SettingsPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = AppHome::home() + QStringLiteral("/.config");
    return base + QStringLiteral("/nubrik/nubrik.conf");
}

QString Migration::v1CommandLink()
{
    return AppHome::home() + QStringLiteral("/.local/bin/nubrik");
}

void Migration::run()
{
    if (!AppIdentity::isApp())
        return;
    const QString target = AppHome::supportDir();
    // A result of 0 still counts as a value here: after a refused projects file the settings are
    // taken over all the same.
    if (!copyData(v1DataDir(), target))
        return;
    takeOverSettings();
    // A refused version-1 file came not over, so nothing may claim it did.
    if (QFileInfo::exists(target + QLatin1Char('/') + kProjectsFile))
        Defaults::shared().set(kTakenOver, true);
    // The copied projects file closes this door for good: the settings taken over must be on
    // disk before the app answers anyone, or a kill soon after the start would lose them.
    Defaults::shared().flush();
}

std::optional<int> Migration::copyData(const QString& from, const QString& to)
{
    const QString targetFile = to + QLatin1Char('/') + kProjectsFile;
    const QString sourceFile = from + QLatin1Char('/') + kProjectsFile;
    if (AtomicFile::entryExists(targetFile) || !QFileInfo::exists(sourceFile))
        return std::nullopt;
    // Made only after both checks, so a start without version 1 data leaves no folder behind.
    AtomicFile::makePrivateDir(to);
    const auto bytes = acceptedProjects(sourceFile);
    if (!bytes)
        return 0;
    if (!AtomicFile::write(targetFile, *bytes, nullptr, AtomicFile::kPrivate))
        return std::nullopt;
    // Two entries in "projects" give 2; a copied file whose "projects" is missing or no array
    // gives 0.
    const QJsonValue projects = QJsonDocument::fromJson(*bytes).object().value(QStringLiteral("projects"));
    return projects.isArray() ? int(projects.toArray().size()) : 0;
}

void Migration::relinkCommand()
{
    const QString link = v1CommandLink();
    const QFileInfo info(link);
    // Asked before exists(), which follows the link and is false for a dangling one.
    if (info.isSymLink()) {
        // The closing slash matters: "/.nubrik/nubrik" matches, "/.nubrik2/nubrik" does not, so a
        // current link stays.
        if (!linkDestination(link).contains(QStringLiteral("/.nubrik/")))
            return;
        // QFile::link() does not overwrite, so the old link has to go first.
        QFile::remove(link);
    } else if (info.exists()) {
        return;
    }
    QFile::link(QFileInfo(Installer::commandPath()).absoluteFilePath(), link);
}
