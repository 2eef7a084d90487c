/*
 * Links the installed framework's skills into the agents' skill folders, takes those links away
 * again and runs the framework's setup script. A place is judged by the stored target of its link,
 * so real files and folders are left alone. Linking and unlinking walk the skill list the store
 * last read and end with a reload, which brings the published state back in line with the disk. An
 * update runs in a fixed order: install, link, setup script, reload.
 */
#include "FrameworkStore.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "core/WaitPool.h"
#include "agents/CodexInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

constexpr double kSetupTimeoutSeconds = 60;

fs::path fsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// The stored target of a link, not followed; nothing for anything but a link.
std::optional<QString> linkTarget(const QString& path)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(fsPath(path), error);
    if (error)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(target.string()));
}

QString skillSource(const QString& name)
{
    return FrameworkStore::root() + QStringLiteral("/skills/") + name;
}

// Where there is no link the target is nothing, which never equals a path. The comparison is by
// text: a link that reaches the same folder by another spelling does not count.
bool isOwnLink(const QString& link, const QString& name)
{
    return linkTarget(link) == skillSource(name);
}

QString codexSkills()
{
    return CodexInstaller::home() + QStringLiteral("/skills");
}

// Readies the place of one skill link. True when the link is to be made; `counted` when it
// is already there; false with `foreign` when something of someone else holds the place.
bool clearPlace(const QString& link, const QString& name, bool& counted, bool& foreign)
{
    if (const auto target = linkTarget(link)) {
        if (*target == skillSource(name)) {
            counted = true;
            return false;
        }
        // exists() follows the link, so it is false for a dangling one. A link to a living target
        // is foreign unless its path contains the framework's folder name.
        if (QFileInfo::exists(link) && !target->contains(QLatin1String("NB-PREMIUM-TAKTWERK-FRAMEWORK"))) {
            foreign = true;
            return false;
        }
        // A dangling link, or one into some copy of the framework.
        return QFile::remove(link);
    }
    foreign = AtomicFile::entryExists(link);
    return !foreign;
}

// The app's environment for the setup script, with the login search path and without
// anything that looks like a secret.
QProcessEnvironment setupEnvironment()
{
    QProcessEnvironment environment = AgentEnv::toolEnvironment();
    // keys() returns a list of its own, so removing while looping is fine. A name is dropped when
    // a word occurs anywhere in it: "my_api_key_file" is compared in capitals and goes because of
    // KEY.
    for (const QString& name : environment.keys()) {
        const QString upper = name.toUpper();
        for (const char* secret : {"TOKEN", "SECRET", "PASSWORD", "KEY"})
            if (upper.contains(QLatin1String(secret)))
                environment.remove(name);
    }
    return environment;
}
}

QStringList FrameworkStore::skillTargets()
{
    QStringList targets{skillsDir()};
    if (AtomicFile::entryExists(CodexInstaller::home()) || AgentEnv::find(QStringLiteral("codex")))
        targets.append(codexSkills());
    return targets;
}

QSet<QString> FrameworkStore::linkedAmong(const QList<Skill>& skills)
{
    QSet<QString> linked;
    for (const Skill& skill : skills)
        if (isOwnLink(skillsDir() + u'/' + skill.name, skill.name))
            linked.insert(skill.name);
    return linked;
}

std::pair<int, QStringList> FrameworkStore::linkSkills()
{
    int linked = 0;
    QStringList skipped;
    const QStringList targets = skillTargets();
    for (const QString& folder : targets) {
        QDir().mkpath(folder);
        // Only the first folder adds to the count, so a skill linked in two folders counts once.
        const bool first = folder == targets.first();
        for (const Skill& skill : skillList) {
            const QString link = folder + u'/' + skill.name;
            bool counted = false, foreign = false;
            const bool make = clearPlace(link, skill.name, counted, foreign);
            if (foreign && !skipped.contains(skill.name))
                skipped.append(skill.name);
            if (make)
                counted = QFile::link(skillSource(skill.name), link);
            linked += first && counted;
        }
    }
    reload();
    return {linked, skipped};
}

void FrameworkStore::unlinkSkills()
{
    // Both folders are named outright instead of asking skillTargets(), so links in the second go
    // even when codex is no longer found.
    for (const QString& folder : {skillsDir(), codexSkills()})
        for (const Skill& skill : skillList)
            if (const QString link = folder + u'/' + skill.name; isOwnLink(link, skill.name))
                QFile::remove(link);
    reload();
}

std::optional<QString> FrameworkStore::runSetup(const QStringList& arguments)
{
    const QString folder = root();
    const std::optional<QString> installedNow = FrameworkPackage::version(folder);
    const QString script = folder + QStringLiteral("/tools/setup.mjs");
    // "1.10" passes, as 10 is more than 6, while "1.5" ends here. The version comes from disk, not
    // from the store's member, which keeps this usable off the main thread.
    if (!installedNow || compareVersions(*installedNow, QStringLiteral("1.6")) < 0 || !QFileInfo(script).isFile())
        return std::nullopt;
    const auto node = AgentEnv::find(QStringLiteral("node"));
    if (!node)
        return std::nullopt;
    return AgentEnv::runIn(folder, *node, QStringList{script} + arguments, kSetupTimeoutSeconds, setupEnvironment()).output;
}

void FrameworkStore::updateAndRelink()
{
    install([this](bool ok) {
        if (!ok)
            return;
        linkSkills();
        // Linking is done by now, as it reads skillList on the main thread. The script can block
        // for up to a minute and needs only static members, so it goes to the pool.
        WaitPool::run(
            this, [] { return runSetup({QStringLiteral("--link-skills"), QStringLiteral("--global-hint")}); },
            [this](const std::optional<QString>& output) {
                setupOutput = output;
                reload();
            });
    });
}
