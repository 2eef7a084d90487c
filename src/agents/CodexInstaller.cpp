/*
 * Edits Codex's hook file as a JSON object and hands the result to Codex for approval. Installing
 * and uninstalling both start by parsing the file and taking out the entries recognised as
 * Nubrik's; installing then appends fresh groups, while uninstalling writes the remainder or
 * deletes the file. The file itself is the shared state, so it is parsed anew for each operation
 * and unreadable content stops the work before anything is changed. Trust comes last, because
 * Codex can list the new entries only once they are on disk.
 */
#include "CodexInstaller.h"
#include "core/WaitPool.h"
#include "core/ProjectFile.h"
#include "Installer.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// The names are the keys under "hooks", and CodexTrust recognises Nubrik's hooks by them too. A
// name added here makes isCurrent() false for existing installations, so the next
// updateIfInstalled() rewrites their file. A changed timeout alone does not, since only commands
// are compared there.
const std::array<CodexInstaller::HookEvent, 11> CodexInstaller::events{{
    {"SessionStart", 5},
    {"UserPromptSubmit", 5},
    {"PreToolUse", 5},
    {"PermissionRequest", 600},
    {"PostToolUse", 5},
    {"Stop", 5},
    {"SubagentStart", 5},
    {"SubagentStop", 5},
    {"PreCompact", 5},
    {"PostCompact", 5},
    {"SessionEnd", 2},
}};

namespace {
const QString kHooks = QStringLiteral("hooks");
const QString kCommand = QStringLiteral("command");
const QString kV1Marker = QStringLiteral("/.nubrik/");
const QString kFileDomain = QStringLiteral("Dateisystem");

NubrikError invalidFile()
{
    return NubrikError(QStringLiteral("NUBRIK"), 2,
                       CodexInstaller::hooksPath() + QStringLiteral(" ist kein gültiges JSON – nichts geändert."));
}

bool isAppEntry(const QJsonValue& entry, bool v1)
{
    if (!entry.isObject())
        return false;
    return Installer::matches(entry, false)
        || (v1 && entry.toObject().value(kCommand).toString().contains(kV1Marker));
}

// A group without Nubrik's entries; nothing when none is left. A group that is not an object
// or holds no list of entries is not Nubrik's and stays as it is.
std::optional<QJsonValue> strippedGroup(const QJsonValue& group, bool v1)
{
    // A group that is not an object converts to an empty one, so its entries are undefined and it
    // leaves through the next check unchanged.
    const QJsonValue entries = group.toObject().value(kHooks);
    if (!entries.isArray())
        return group;
    QJsonArray kept;
    for (const QJsonValue entry : entries.toArray()) {
        if (!isAppEntry(entry, v1))
            kept.append(entry);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // Working on a copy of the group keeps the keys it holds besides its entries.
    QJsonObject rebuilt = group.toObject();
    rebuilt.insert(kHooks, kept);
    return rebuilt;
}

QJsonObject appGroup(const QString& command, int timeout)
{
    const QJsonObject entry{
        {QStringLiteral("type"), QStringLiteral("command")},
        {kCommand, command},
        {QStringLiteral("timeout"), timeout},
    };
    return QJsonObject{{kHooks, QJsonArray{entry}}};
}

// For the checks: the "hooks" object, nothing on any failure.
std::optional<QJsonObject> installedHooks()
{
    // A missing file reads as an empty object and ends at the last line; an invalid one throws and
    // ends there too. That lets isInstalled() and isCurrent() answer false instead of throwing.
    try {
        const QJsonValue hooks = CodexInstaller::read().value(kHooks);
        if (hooks.isObject())
            return hooks.toObject();
    } catch (const NubrikError&) {
    }
    return std::nullopt;
}

// The command must match in full, so an entry with an older command counts as outdated. Values of
// the wrong JSON type convert to empty lists and yield false.
bool holdsEntryRunning(const QJsonValue& groups, const QString& command)
{
    for (const QJsonValue group : groups.toArray()) {
        for (const QJsonValue entry : group.toObject().value(kHooks).toArray()) {
            if (entry.toObject().value(kCommand) == command)
                return true;
        }
    }
    return false;
}

void write(const QJsonObject& file)
{
    // The user's file keeps its key order and the exact text of numbers the edit left alone.
    const QString path = CodexInstaller::hooksPath();
    // The present text goes in beside the new object, as the object alone carries neither key
    // order nor number spelling. Without readable text, as on a first install, empty bytes stand
    // in. A refusal throws before the file is touched.
    const auto bytes = JsonWriter::rewrite(AtomicFile::read(path).value_or(QByteArray()), file, {true, false});
    if (!bytes)
        throw NubrikError(kFileDomain, 14, JsonWriter::refusalText(path));
    QString error;
    if (!AtomicFile::write(path, *bytes, &error))
        throw NubrikError(kFileDomain, 12, error);
}

void makeHome()
{
    const QString dir = CodexInstaller::home();
    if (!QDir().mkpath(dir))
        throw NubrikError(kFileDomain, 10, QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(dir));
}

// The hook file as it was before Nubrik first changed it; made once, never overwritten.
void makeBackup()
{
    const QString backup = CodexInstaller::backupPath();
    // exists() follows links and is false for one whose target is gone, so isSymLink() is asked as
    // well: whatever occupies the backup name blocks a new copy. Without a hook file there is
    // nothing to back up.
    if (!QFileInfo::exists(CodexInstaller::hooksPath()) || QFileInfo::exists(backup) || QFileInfo(backup).isSymLink())
        return;
    QFile file(CodexInstaller::hooksPath());
    // Throwing here stops installHooks() before its write, so the file is not changed without a
    // backup.
    if (!file.copy(backup))
        throw NubrikError(kFileDomain, 11,
                          QStringLiteral("Die Sicherung von %1 ist fehlgeschlagen (%2) – nichts geändert.")
                              .arg(CodexInstaller::hooksPath(), file.errorString()));
}

// Only exceptions count as failure. The step's return value is dropped, so a trust error reported
// by installHooks() still counts as success.
template <typename Step>
bool succeeds(Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
}

QString CodexInstaller::home()
{
    const QString configured = qEnvironmentVariable("CODEX_HOME");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex") : configured;
}

QString CodexInstaller::hooksPath()
{
    return home() + QStringLiteral("/hooks.json");
}

QString CodexInstaller::backupPath()
{
    return home() + QStringLiteral("/hooks.json.nubrik2-sicherung");
}

QString CodexInstaller::sessionsPath()
{
    return home() + QStringLiteral("/sessions");
}

QJsonObject CodexInstaller::read()
{
    const ProjectFile::Bytes file = ProjectFile::readBytes(hooksPath());
    // Missing and unreadable are kept apart: the first lets an install begin with an empty object,
    // the second must stop it.
    if (file.state == ProjectFile::State::missing)
        return {};
    if (file.state == ProjectFile::State::unreadable)
        throw invalidFile();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.data, &error);
    // An empty file is a parse error, and a top-level array such as [] parses but is no object;
    // both are refused.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw invalidFile();
    return document.object();
}

bool CodexInstaller::isInstalled()
{
    const auto hooks = installedHooks();
    if (!hooks)
        return false;
    // Looks through whatever events the file holds, not just those in the table, so entries under
    // an event no longer listed still count as installed.
    for (const QJsonValue value : *hooks) {
        if ((value.isArray() || value.isObject()) && Installer::matches(value, false))
            return true;
    }
    return false;
}

bool CodexInstaller::isCurrent()
{
    const auto hooks = installedHooks();
    if (!hooks)
        return false;
    const QString command = Installer::codexHookCommand();
    for (const HookEvent& event : events) {
        if (!holdsEntryRunning(hooks->value(QString::fromLatin1(event.name)), command))
            return false;
    }
    return true;
}

QJsonObject CodexInstaller::stripped(const QJsonObject& file)
{
    const QJsonValue hooksValue = file.value(kHooks);
    if (!hooksValue.isObject())
        return file;
    const bool v1 = Installer::replaceV1();
    QJsonObject hooks = hooksValue.toObject();
    // keys() returns a separate list, so events can be removed from the object during the loop.
    for (const QString& event : hooks.keys()) {
        const QJsonValue groups = hooks.value(event);
        if (!groups.isArray())
            continue;
        QJsonArray kept;
        for (const QJsonValue group : groups.toArray()) {
            if (const auto rebuilt = strippedGroup(group, v1))
                kept.append(*rebuilt);
        }
        // An event without groups loses its key. For example, Stop with only Nubrik's group and
        // PreToolUse with a user's group and Nubrik's become PreToolUse with the user's group
        // alone.
        if (kept.isEmpty())
            hooks.remove(event);
        else
            hooks.insert(event, kept);
    }
    QJsonObject result = file;
    // The "hooks" object stays even when it is now empty; uninstall() recognises that case.
    result.insert(kHooks, hooks);
    return result;
}

QJsonObject CodexInstaller::merged(const QJsonObject& file, const QString& command)
{
    // Stripping first keeps repeated installs from piling up: a second run replaces the group of
    // the first instead of adding another.
    QJsonObject result = stripped(file);
    QJsonObject hooks = result.value(kHooks).toObject();
    for (const HookEvent& event : events) {
        const QString name = QString::fromLatin1(event.name);
        QJsonArray groups = hooks.value(name).toArray();
        groups.append(appGroup(command, event.timeout));
        hooks.insert(name, groups);
    }
    result.insert(kHooks, hooks);
    return result;
}

CodexInstaller::TrustResult CodexInstaller::installHooks(const QString& command)
{
    // Reading comes first, so invalid JSON throws before a folder or backup is made. The backup
    // must precede the write, or it would hold Nubrik's entries.
    const QJsonObject file = read();
    makeHome();
    makeBackup();
    write(merged(file, command));
    return trust(std::nullopt, 25, command);
}

void CodexInstaller::uninstall()
{
    const QString path = hooksPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    const QJsonObject result = stripped(read());
    // A file holding just Nubrik's Stop group strips to {"hooks":{}} and is deleted; with one more
    // top-level key it has two members and is rewritten instead.
    const bool nothingLeft = result.isEmpty()
        || (result.size() == 1 && result.value(kHooks).isObject() && result.value(kHooks).toObject().isEmpty());
    if (!nothingLeft) {
        write(result);
        return;
    }
    QFile file(path);
    if (!file.remove())
        throw NubrikError(kFileDomain, 13,
                          QStringLiteral("%1 konnte nicht entfernt werden (%2).").arg(path, file.errorString()));
}

void CodexInstaller::updateIfInstalled()
{
    if (!isInstalled())
        return;
    succeeds(Installer::installScripts);
    if (isCurrent()) {
        // May outlive the refresh; its result only matters to Codex.
        WaitPool::shared().start([] { trust(); });
        return;
    }
    // The entries are rewritten only after the scripts were copied, so a failed copy leaves the
    // old entries in place.
    if (succeeds(Installer::installScripts))
        succeeds([] { installHooks(Installer::codexHookCommand()); });
}
