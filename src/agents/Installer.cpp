/*
 * Edits Claude Code's settings in one cycle: the JSON is read, entries that contain Nubrik's
 * folder marker are dropped, fresh ones are appended and the result is written back. Because
 * stripping comes before adding, install can be repeated without piling up duplicates; uninstall
 * is the same cycle without the adding. Scripts are put in place before the settings name them.
 * The editing path throws when the file exists but cannot be read or parsed, while the checks
 * simply answer no. The version 1 switch is the only changeable state in memory; the rest lives in
 * files.
 */
#include "Installer.h"
#include "core/ProjectFile.h"
#include "CodexInstaller.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "platform/Resources.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

// install writes one group for each row and isCurrent asks for one for each row. A row added here
// therefore makes existing installations count as incomplete, and the next launch refresh enters
// the new event.
const std::array<Installer::HookEvent, 12> Installer::events{{
    {"SessionStart", 5},
    {"SessionEnd", 5},
    {"UserPromptSubmit", 5},
    {"PreToolUse", 5},
    {"PostToolUse", 5},
    {"PostToolUseFailure", 5},
    {"PermissionRequest", 600},
    {"Notification", 5},
    {"Stop", 5},
    {"StopFailure", 5},
    {"SubagentStart", 5},
    {"PreCompact", 5},
}};

namespace {
// Atomic because the switch may be set on one thread while the launch refresh strips settings on
// another.
std::atomic<bool> replacingV1{false};

// The closing slash keeps the two markers apart: "/.nubrik/" does not occur in
// "/home/me/.nubrik2/nubrik-hook.sh", so a current entry is never taken for one of version 1.
const QString kMarker = QStringLiteral("/.nubrik2/");
const QString kV1Marker = QStringLiteral("/.nubrik/");
const QString kFileDomain = QStringLiteral("Dateisystem");
const char* const kScripts[] = {"nubrik-env.sh", "nubrik-hook.sh", "nubrik-statusline.sh", "nubrik"};

NubrikError invalidSettings()
{
    return NubrikError(QStringLiteral("NUBRIK"), 1,
                       QStringLiteral("~/.claude/settings.json ist kein gültiges JSON – nichts geändert."));
}

// Turns the reader's exception into an empty result, so each caller decides what bad JSON means:
// readSettings throws its own message, the checks answer no.
std::optional<QJsonObject> parseObject(const QByteArray& bytes)
{
    try {
        return JsonReader::parseObject(bytes);
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

// Only a missing file counts as empty; one that exists but cannot be read or parsed throws.
QJsonObject readSettings()
{
    const ProjectFile::Bytes file = ProjectFile::readBytes(Installer::settingsPath());
    if (file.state == ProjectFile::State::missing)
        return {};
    if (file.state == ProjectFile::State::unreadable)
        throw NubrikError(kFileDomain, 1,
                          QStringLiteral("~/.claude/settings.json konnte nicht gelesen werden (%1) – nichts geändert.")
                              .arg(file.error));
    const auto settings = parseObject(file.data);
    if (!settings)
        throw invalidSettings();
    return *settings;
}

// For the checks: nothing when the file is missing, unreadable or not a JSON object.
std::optional<QJsonObject> installedHooks()
{
    const auto bytes = AtomicFile::read(Installer::settingsPath());
    if (!bytes)
        return std::nullopt;
    const auto settings = parseObject(*bytes);
    if (!settings || !settings->value(QLatin1String("hooks")).isObject())
        return std::nullopt;
    return settings->value(QLatin1String("hooks")).toObject();
}

void makeBackup()
{
    const QString backup = Installer::backupPath();
    // The first backup is kept, since a later copy would already hold Nubrik's entries. exists()
    // follows links and is false for a dangling one, hence the separate question about a link.
    if (QFileInfo::exists(backup) || QFileInfo(backup).isSymLink())
        return;
    QFile settings(Installer::settingsPath());
    if (!settings.copy(backup))
        throw NubrikError(kFileDomain, 2,
                          QStringLiteral("Die Sicherung von ~/.claude/settings.json ist fehlgeschlagen (%1) – nichts geändert.")
                              .arg(settings.errorString()));
}

// Gives {"hooks": [{"type": "command", "command": ..., "timeout": 5}]} for a timeout of 5. The
// command holds the script's path, and that path is what matches later recognises the entry by.
QJsonObject appGroup(int timeout)
{
    const QJsonObject hook{
        {QStringLiteral("type"), QStringLiteral("command")},
        {QStringLiteral("command"), Installer::hookCommand()},
        {QStringLiteral("timeout"), timeout},
    };
    return QJsonObject{{QStringLiteral("hooks"), QJsonArray{hook}}};
}

QJsonObject appStatusLine()
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("command")},
        {QStringLiteral("command"), Shell::quote(Installer::statusPath())},
        {QStringLiteral("padding"), 0},
    };
}

// A group without Nubrik's hooks; nothing when none of its hooks is left.
// A group that is not an object or holds no list of hooks is not Nubrik's and stays as it is.
std::optional<QJsonValue> strippedGroup(const QJsonValue& group, bool v1)
{
    // toObject gives an empty object for any other type, so this lookup is harmless even before
    // the type check below.
    const QJsonValue hooks = group.toObject().value(QLatin1String("hooks"));
    if (!group.isObject() || !hooks.isArray())
        return group;
    QJsonArray kept;
    for (const QJsonValue hook : hooks.toArray()) {
        if (!Installer::matches(hook, v1))
            kept.append(hook);
    }
    // A list that was empty from the start ends here too, so such a group is dropped as well.
    if (kept.isEmpty())
        return std::nullopt;
    // Only the list is exchanged, so the group's other keys survive. A group with one hook of the
    // user's and one of Nubrik's keeps the user's hook and all its settings.
    QJsonObject rebuilt = group.toObject();
    rebuilt.insert(QLatin1String("hooks"), kept);
    return rebuilt;
}

QJsonArray strippedGroups(const QJsonArray& groups, bool v1)
{
    QJsonArray kept;
    for (const QJsonValue group : groups) {
        if (const auto rebuilt = strippedGroup(group, v1))
            kept.append(*rebuilt);
    }
    return kept;
}

void throwFileError(int code, const QString& what, const QString& why)
{
    throw NubrikError(kFileDomain, code, QStringLiteral("%1 (%2)").arg(what, why));
}

// Copies a shipped script next to its destination first and renames it over the old one,
// so an agent never runs a half-written script and a failed copy keeps the old one.
void replaceScript(const QString& name, const QString& dir)
{
    QFile source(Resources::path(name));
    if (!source.open(QIODevice::ReadOnly))
        throwFileError(3, QStringLiteral("Das Skript „%1“ fehlt im Programmordner.").arg(name), source.errorString());
    const QByteArray content = source.readAll();
    // The temporary file has to be in the destination folder because a rename is atomic only
    // within one file system.
    QTemporaryFile copy(dir + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
    // A short write counts as a failure, and flush empties Qt's buffer, so a full disk shows up
    // here while the old script is still in place.
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush())
        throwFileError(4, QStringLiteral("„%1“ konnte nicht nach ~/.nubrik2 kopiert werden.").arg(name), copy.errorString());
    const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Set before the rename, because a temporary file starts out readable and writable by its
    // owner only and the script must be executable from the moment it appears under its final
    // name.
    if (!copy.setPermissions(executable))
        throwFileError(5, QStringLiteral("„%1“ konnte nicht ausführbar gemacht werden.").arg(name), copy.errorString());
    copy.close();
    const QString destination = dir + QLatin1Char('/') + name;
    // std::rename replaces an existing file in one step, whereas QFile::rename refuses when the
    // destination exists.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(destination).constData()) != 0)
        throwFileError(6, QStringLiteral("„%1“ konnte nicht ersetzt werden.").arg(name), QString::fromLocal8Bit(std::strerror(errno)));
    // Until here a throw lets the destructor delete the temporary file. From now on that file is
    // the installed script, so the automatic removal must be off.
    copy.setAutoRemove(false);
}

// ~/.local/bin/nubrik2 → ~/.nubrik2/nubrik; a file or folder of the user's there stays.
void linkCommand()
{
    const QString link = Installer::commandLinkPath();
    QDir().mkpath(QFileInfo(link).path());
    const QFileInfo existing(link);
    // Asked before exists(), which reports a dangling link as absent; QFile::link would then fail
    // on the name still taken. The results of these calls are ignored, so a link that cannot be
    // made does not fail the installation.
    if (existing.isSymLink())
        QFile::remove(link);
    else if (existing.exists())
        return;
    QFile::link(Installer::commandPath(), link);
}

// An exception derived from std::exception ends the step but not the caller, which lets the launch
// refresh go on to its Codex part.
template <typename Step>
void ignoringErrors(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}
}

QString Installer::hookPath()
{
    return AppHome::supportDir() + QStringLiteral("/nubrik-hook.sh");
}

QString Installer::statusPath()
{
    return AppHome::supportDir() + QStringLiteral("/nubrik-statusline.sh");
}

QString Installer::commandPath()
{
    return AppHome::supportDir() + QStringLiteral("/nubrik");
}

QString Installer::commandLinkPath()
{
    return AppHome::home() + QStringLiteral("/.local/bin/nubrik2");
}

QString Installer::settingsPath()
{
    return AppHome::home() + QStringLiteral("/.claude/settings.json");
}

QString Installer::backupPath()
{
    return AppHome::home() + QStringLiteral("/.claude/settings.json.nubrik2-backup");
}

void Installer::setReplaceV1(bool on)
{
    replacingV1.store(on);
}

bool Installer::replaceV1()
{
    return replacingV1.load();
}

QString Installer::hookCommand()
{
    return Shell::quote(hookPath());
}

QString Installer::codexHookCommand()
{
    return hookCommand() + QStringLiteral(" --agent codex");
}

// Searches the compact JSON text of the whole value, so the same test serves a single hook, an
// event's full list of groups and a status line, at any depth. It needs plain slashes in that
// text: an escaped "\/.nubrik2\/" would not be found. Any entry that mentions the folder counts as
// Nubrik's.
bool Installer::matches(const QJsonValue& value, bool v1)
{
    const QString text = QString::fromUtf8(JsonWriter::compact(value));
    return text.contains(kMarker) || (v1 && text.contains(kV1Marker));
}

// Works on a copy and touches only "hooks" and "statusLine". If "Stop" holds just Nubrik's group
// and "PreToolUse" just one of the user's, "Stop" disappears and "PreToolUse" stays; if no event
// is left, the "hooks" key goes too.
QJsonObject Installer::stripped(const QJsonObject& settings)
{
    // Read once, so one pass treats all entries alike even if the switch changes meanwhile.
    const bool v1 = replaceV1();
    QJsonObject result = settings;
    const QJsonValue hooksValue = settings.value(QLatin1String("hooks"));
    if (hooksValue.isObject()) {
        const QJsonObject hooks = hooksValue.toObject();
        QJsonObject kept;
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            // An event whose value is not a list cannot hold groups of Nubrik's shape, so it is
            // carried over unchanged.
            if (!it.value().isArray()) {
                kept.insert(it.key(), it.value());
                continue;
            }
            const QJsonArray groups = strippedGroups(it.value().toArray(), v1);
            if (!groups.isEmpty())
                kept.insert(it.key(), groups);
        }
        if (kept.isEmpty())
            result.remove(QLatin1String("hooks"));
        else
            result.insert(QLatin1String("hooks"), kept);
    }
    const QJsonValue statusLine = result.value(QLatin1String("statusLine"));
    if (!statusLine.isUndefined() && matches(statusLine, v1))
        result.remove(QLatin1String("statusLine"));
    return result;
}

void Installer::write(const QJsonObject& settings)
{
    const QString path = settingsPath();
    const QString dir = QFileInfo(path).path();
    if (!QDir().mkpath(dir))
        throwFileError(7, QStringLiteral("Der Ordner ~/.claude konnte nicht angelegt werden."), dir);
    // The user's file keeps its key order and the exact text of numbers the edit left alone.
    const auto bytes = JsonWriter::rewrite(AtomicFile::read(path).value_or(QByteArray()), settings, {true, false});
    // No bytes means the rewrite was refused. Nothing has been written at this point, so the file
    // on disk is still the old one.
    if (!bytes)
        throw NubrikError(kFileDomain, 10, JsonWriter::refusalText(QStringLiteral("~/.claude/settings.json")));
    QString error;
    if (!AtomicFile::write(path, *bytes, &error))
        throw NubrikError(kFileDomain, 8, error);
}

void Installer::installScripts()
{
    const QString dir = AppHome::ensureSupportDir();
    if (!QFileInfo(dir).isDir())
        throwFileError(9, QStringLiteral("Der Ordner ~/.nubrik2 konnte nicht angelegt werden."), dir);
    // The return value is dropped; the call is made so that the token exists before a script can
    // need it.
    AppHome::token();
    for (const char* name : kScripts)
        replaceScript(QString::fromLatin1(name), dir);
    linkCommand();
}

// The order matters: the scripts come first so that no entry names a missing one, and the settings
// are parsed before the backup and the write, so a broken file stops the installation with the
// settings untouched.
void Installer::install()
{
    installScripts();
    // A missing settings file is a normal first start. It must skip the backup, because copying a
    // file that does not exist would throw.
    const bool existed = QFileInfo::exists(settingsPath());
    QJsonObject settings = stripped(readSettings());
    if (existed)
        makeBackup();
    QJsonObject hooks = settings.value(QLatin1String("hooks")).toObject();
    for (const HookEvent& event : events) {
        const QString name = QString::fromLatin1(event.name);
        // The user's groups for the event stay in front and Nubrik's is added behind them. An
        // event without an entry starts from an empty list.
        QJsonArray groups = hooks.value(name).toArray();
        groups.append(appGroup(event.timeout));
        hooks.insert(name, groups);
    }
    settings.insert(QLatin1String("hooks"), hooks);
    // Nubrik's own status line was removed by stripped, so one still present here belongs to the
    // user and wins.
    if (!settings.contains(QLatin1String("statusLine")))
        settings.insert(QLatin1String("statusLine"), appStatusLine());
    write(settings);
}

void Installer::uninstall()
{
    write(stripped(readSettings()));
}

bool Installer::isInstalled()
{
    const auto hooks = installedHooks();
    if (!hooks)
        return false;
    for (const QJsonValue value : *hooks) {
        // The false leaves version 1 out whatever the switch says: someone with only old entries
        // does not count as installed and is not converted by the launch refresh.
        if (matches(value, false))
            return true;
    }
    return false;
}

std::optional<QString> Installer::ownStatusLineNote()
{
    const auto bytes = AtomicFile::read(settingsPath());
    const auto settings = bytes ? parseObject(*bytes) : std::nullopt;
    // A status line of version 1 also counts as the user's own here, since the marker test is made
    // without it.
    if (!settings || !settings->contains(QLatin1String("statusLine")) || matches(settings->value(QLatin1String("statusLine")), false))
        return std::nullopt;
    return QStringLiteral("Deine eigene Statuszeile bleibt, darum kommen Limits, Kontext und Kosten von Claude Code "
                          "nicht in NUBRIK an.");
}

// Checks presence only. With 11 of the 12 events entered the answer is no, but a timeout changed
// in the table alone goes unnoticed.
bool Installer::isCurrent()
{
    const auto hooks = installedHooks();
    if (!hooks)
        return false;
    for (const HookEvent& event : events) {
        const QJsonValue value = hooks->value(QString::fromLatin1(event.name));
        if (value.isUndefined() || !matches(value, false))
            return false;
    }
    return true;
}

void Installer::updateIfInstalled()
{
    AppHome::token();
    if (isInstalled()) {
        ignoringErrors(installScripts);
        // The settings are rewritten only when an event is missing, so an ordinary start refreshes
        // the scripts and leaves the user's file alone.
        if (!isCurrent())
            ignoringErrors(install);
    }
    CodexInstaller::updateIfInstalled();
}
