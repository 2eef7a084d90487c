#include "Publish.h"
#include "agents/AgentEnv.h"
#include "records/Project.h"
#include "projects/ProjectRoot.h"
#include "projects/QualityCheck.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr double kCopyTimeout = 120;
constexpr double kPackTimeout = 120;
constexpr double kDeployTimeout = 180;

const QString kNoSite = QStringLiteral("Noch keine fertige Seite (index.html) gefunden.");
const QString kCopyFailed = QStringLiteral("Die Seite konnte nicht kopiert werden.");
const QString kZipFailed = QStringLiteral("ZIP konnte nicht geschrieben werden.");
const QString kNoVercel = QStringLiteral("Vercel ist nicht eingerichtet.");
const QString kNoAddress =
    QStringLiteral("Vercel hat keine Adresse geliefert. Bist du angemeldet? (Einmal „vercel login“ im Terminal.)");

QString tool(const QString& name)
{
    if (const auto found = AgentEnv::find(name))
        return *found;
    throw Publish::err(QStringLiteral("%1 fehlt – bitte das Paket „%1“ installieren.").arg(name));
}

QString siteFolder(const Project& project)
{
    const auto site = QualityCheck::siteDir(project.path);
    if (!site)
        throw Publish::err(kNoSite);
    if (const auto refusal = QualityCheck::siteOutside(project.path))
        throw Publish::err(*refusal);
    return *site;
}

// A build folder of the project is the folder itself at the project's top, judged by resolved
// paths: a link such as "dist -> ." or "dist -> app" shows the project's own files.
bool isBuildFolder(const QString& project, const QString& site)
{
    const QString real = QFileInfo(site).canonicalFilePath();
    return !real.isEmpty() && real == QFileInfo(project).canonicalFilePath() + QLatin1Char('/') + QFileInfo(site).fileName();
}

bool succeeded(const AgentEnv::Outcome& outcome)
{
    return outcome.exitStatus == std::optional(0);
}

// The paths, each ended by a zero byte, as the copy tool reads a list of files.
bool writeList(const QString& path, const QStringList& files)
{
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly))
        return false;
    for (const QString& file : files)
        if (list.write(QFile::encodeName(file) + '\0') < 0)
            return false;
    return list.flush();
}

// Replaces whatever is at `target` by `packed` in one step.
bool moveOver(const QString& packed, const QString& target)
{
    return std::rename(QFile::encodeName(packed).constData(), QFile::encodeName(target).constData()) == 0;
}
}

NubrikError Publish::err(const QString& message)
{
    return NubrikError(QStringLiteral("Publish"), 1, message);
}

PublishSelection Publish::selection(const Project& project)
{
    const QString site = siteFolder(project);
    return PublishSelection::of(site, isBuildFolder(project.path, site));
}

PublishStaging Publish::stage(const Project& project)
{
    const QString site = siteFolder(project);
    const QString rsync = tool(QStringLiteral("rsync"));
    const PublishSelection chosen = selection(project);
    PublishStaging staging(ProjectRoot::folderName(project.name));
    // The copy takes exactly the chosen files, named in a list beside the staged site.
    const QString list = staging.root() + QStringLiteral("/files");
    if (!writeList(list, chosen.packed))
        throw err(kCopyFailed);
    const QStringList arguments{QStringLiteral("-a"), QStringLiteral("--no-links"), QStringLiteral("--from0"),
                                QStringLiteral("--files-from=") + list, QStringLiteral("./"), staging.site() + QLatin1Char('/')};
    // Any non-zero status is a failure: 23 and 24 are partial copies, which must not go out.
    const auto copy = AgentEnv::runIn(site, rsync, arguments, kCopyTimeout, AgentEnv::toolEnvironment());
    if (!succeeded(copy) || !QFileInfo(staging.site() + QStringLiteral("/index.html")).isFile())
        throw err(kCopyFailed);
    return staging;
}

void Publish::zip(const Project& project, const QString& archive)
{
    // A missing site is told first, before any tool is looked for.
    siteFolder(project);
    const QString packer = tool(QStringLiteral("zip"));
    const QString target = QFileInfo(archive).absoluteFilePath();
    const PublishStaging staging = stage(project);
    // zip adds to an archive that exists: it packs into a new file beside the target, which
    // replaces the target only once it is complete.
    QTemporaryDir beside(QFileInfo(target).absolutePath() + QStringLiteral("/.nb-zip-XXXXXX"));
    if (!beside.isValid())
        throw err(kZipFailed);
    const QString packed = beside.filePath(QStringLiteral("site.zip"));
    const QStringList arguments{QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-X"), packed, QStringLiteral(".")};
    const auto pack = AgentEnv::runIn(staging.site(), packer, arguments, kPackTimeout, AgentEnv::toolEnvironment());
    if (!succeeded(pack) || !QFileInfo(packed).isFile() || !moveOver(packed, target))
        throw err(kZipFailed);
}

QString Publish::deploy(const Project& project)
{
    const auto vercel = AgentEnv::find(QStringLiteral("vercel"));
    if (!vercel)
        throw err(kNoVercel);
    const PublishStaging staging = stage(project);
    // "--yes" skips the tool's own questions: the sheet asks the user before this runs.
    const QStringList arguments{QStringLiteral("deploy"), QStringLiteral("--prod"), QStringLiteral("--yes"),
                                QStringLiteral("--cwd"), staging.site()};
    const QString output = AgentEnv::run(*vercel, arguments, kDeployTimeout, AgentEnv::toolEnvironment());
    if (const auto address = siteAddress(output))
        return *address;
    throw err(kNoAddress);
}

std::optional<QString> Publish::siteAddress(const QString& output)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = output.split(space, Qt::SkipEmptyParts);
    for (auto word = words.crbegin(); word != words.crend(); ++word)
        if (word->startsWith(QLatin1String("https://")) && word->contains(QLatin1String(kSiteSuffix)))
            return *word;
    return std::nullopt;
}
