/*
 * Gives the agents the framework's skills as symbolic links, so the skills' files exist once, in
 * the framework folder. link goes through the folders of targets and has clearPlace decide for
 * each skill whether to make a link, count an existing one or leave the place alone. linked and
 * unlink know the framework's links by their stored target, which must equal skillSource.
 */
#include "FrameworkSkillFolders.h"
#include "FrameworkStore.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "agents/CodexInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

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

bool isOwnLink(const QString& link, const QString& name)
{
    // The stored text is compared without resolving it, so a link whose source is gone still
    // counts as the framework's, while a relative link to the same folder does not.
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
        // QFileInfo::exists follows the link, so a dangling one is not foreign. A working link is
        // foreign only if its target lacks the framework's folder name.
        if (QFileInfo::exists(link) && !target->contains(QLatin1String("NB-PREMIUM-TAKTWERK-FRAMEWORK"))) {
            foreign = true;
            return false;
        }
        // A dangling link, or one into some copy of the framework.
        return QFile::remove(link);
    }
    // Here the place holds no link: any file or folder there belongs to someone else, and an empty
    // place is free.
    foreign = AtomicFile::entryExists(link);
    return !foreign;
}
}

QStringList FrameworkSkillFolders::targets()
{
    // The Claude folder has to stay first, since link counts only what it finds in the first
    // target.
    QStringList targets{FrameworkStore::skillsDir()};
    if (AtomicFile::entryExists(CodexInstaller::home()) || AgentEnv::find(QStringLiteral("codex")))
        targets.append(codexSkills());
    return targets;
}

QSet<QString> FrameworkSkillFolders::linked(const QList<FrameworkSkill>& skills)
{
    QSet<QString> linked;
    for (const FrameworkSkill& skill : skills)
        if (isOwnLink(FrameworkStore::skillsDir() + u'/' + skill.name, skill.name))
            linked.insert(skill.name);
    return linked;
}

std::pair<int, QStringList> FrameworkSkillFolders::link(const QList<FrameworkSkill>& skills)
{
    int linked = 0;
    QStringList skipped;
    const QStringList folders = targets();
    for (const QString& folder : folders) {
        // A link can only be made in a folder that exists.
        QDir().mkpath(folder);
        const bool first = folder == folders.first();
        for (const FrameworkSkill& skill : skills) {
            const QString link = folder + u'/' + skill.name;
            bool counted = false, foreign = false;
            const bool make = clearPlace(link, skill.name, counted, foreign);
            // A name blocked in both folders is listed once. It can also be listed when only the
            // Codex place is taken and the Claude link was made.
            if (foreign && !skipped.contains(skill.name))
                skipped.append(skill.name);
            if (make)
                counted = QFile::link(skillSource(skill.name), link);
            // Three skills linked into two folders count as 3, not 6.
            linked += first && counted;
        }
    }
    return {linked, skipped};
}

void FrameworkSkillFolders::unlink(const QList<FrameworkSkill>& skills)
{
    // Both folders are visited without asking targets, so links in the Codex folder also go when
    // Codex is no longer found.
    for (const QString& folder : {FrameworkStore::skillsDir(), codexSkills()})
        for (const FrameworkSkill& skill : skills)
            if (const QString link = folder + u'/' + skill.name; isOwnLink(link, skill.name))
                QFile::remove(link);
}
