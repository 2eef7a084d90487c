/*
 * Keeps the app's picture of the installed framework and drives each change to it, from download
 * and links to the setup script and removal. The disk decides what is true: read collects a
 * Contents from the folder, and take puts it into the members and tells whether anything differs.
 * Unpacking, setup and background reads run through WaitPool and hand their results to callbacks
 * that update the store. `reads` numbers the reads so that a late one can be dropped.
 * `versionLock` covers the version alone; the other members have no lock.
 */
#include "FrameworkStore.h"
#include "FrameworkDownload.h"
#include "FrameworkProjectFiles.h"
#include "FrameworkService.h"
#include "FrameworkSkillFolders.h"
#include "FrameworkUnpack.h"
#include "agents/AgentEnv.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "core/WaitPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace {
// An info answer is a small JSON object; anything longer is not one.
constexpr qint64 kMaxInfoBytes = 64 * 1024;
constexpr double kSetupTimeoutSeconds = 60;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The run of digits at `at`, without its leading zeros; `at` moves past it.
QStringView digitRun(QStringView text, qsizetype& at)
{
    // The last zero of a run stays, so "007" gives "7" and "000" gives "0", not an empty run.
    while (at < text.size() && text[at] == u'0' && at + 1 < text.size() && isDigit(text[at + 1]))
        ++at;
    const qsizetype begin = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.mid(begin, at - begin);
}

std::optional<QString> offeredVersion(const QByteArray& body)
{
    // Broken JSON parses to an empty object, so it ends as nothing, just like a missing version or
    // one that is not a string.
    const QJsonValue version = QJsonDocument::fromJson(body).object().value(QLatin1String("version"));
    return version.isString() ? std::optional(version.toString()) : std::nullopt;
}

// The app's environment for the setup script, with the login search path and without
// anything that looks like a secret.
QProcessEnvironment setupEnvironment()
{
    QProcessEnvironment environment = AgentEnv::toolEnvironment();
    // keys() returns a list of its own, so removing entries during the loop does not disturb it.
    for (const QString& name : environment.keys()) {
        const QString upper = name.toUpper();
        for (const char* secret : {"TOKEN", "SECRET", "PASSWORD", "KEY"})
            if (upper.contains(QLatin1String(secret)))
                environment.remove(name);
    }
    return environment;
}
}

FrameworkStore& FrameworkStore::shared()
{
    static FrameworkStore* store = [] {
        auto* made = new FrameworkStore;
        // A first use from a worker (a project prepared in the background) still leaves the
        // store and its network on the main thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *store;
}

FrameworkStore::FrameworkStore()
{
    // moveToThread takes children along but not plain members; as a child, the network manager
    // follows the store to the main thread.
    network.setParent(this);
    reload();
}

QString FrameworkStore::root()
{
    return AppHome::supportDir() + QStringLiteral("/NB-PREMIUM-TAKTWERK-FRAMEWORK");
}

QString FrameworkStore::skillsDir()
{
    return AppHome::home() + QStringLiteral("/.claude/skills");
}

QStringList FrameworkStore::skillTargets()
{
    return FrameworkSkillFolders::targets();
}

QString FrameworkStore::blockStart()
{
    // This text stands in project files on disk. With a different mark, blocks written earlier
    // would no longer be found or replaced.
    return QStringLiteral("<!-- nb-framework:root -->");
}

QString FrameworkStore::blockEnd()
{
    return QStringLiteral("<!-- /nb-framework:root -->");
}

int FrameworkStore::compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const QStringView x = digitRun(a, i), y = digitRun(b, j);
            // Without leading zeros the longer run is the larger number: in "1.10" against "1.9"
            // the runs "10" and "9" decide for 1.10. Nothing is converted, so long numbers cannot
            // overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            // Runs of equal length sort as text just as they do as numbers.
            if (const int order = x.compare(y); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i, ++j;
    }
    // When one text is used up, the one with something left is newer: "1.6.1" beats "1.6", and so
    // does "1.6.0".
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

void FrameworkStore::reload()
{
    if (take(read(root())))
        emit changed();
}

void FrameworkStore::reloadInBackground()
{
    // If this read gets number 5 and an install finishes meanwhile, take raises `reads` to 6 and
    // the late result is dropped.
    const quint64 asked = ++reads;
    WaitPool::run(this, [folder = root()] { return read(folder); }, [this, asked](const Contents& contents) {
        // A later read, install or removal knows better than this one.
        if (asked == reads && take(contents))
            emit changed();
    });
}

FrameworkStore::Contents FrameworkStore::read(const QString& folder)
{
    Contents contents;
    contents.version = FrameworkPackage::version(folder);
    // Without a readable VERSION the folder counts as not installed, and its lists stay empty even
    // if other files are there.
    if (contents.version) {
        contents.skills = FrameworkPackage::skills(folder);
        contents.prompts = FrameworkPackage::prompts(folder);
        contents.docs = FrameworkPackage::docs(folder);
    }
    contents.linked = FrameworkSkillFolders::linked(contents.skills);
    return contents;
}

// Views rebuild on `changed`, so a read that found nothing new is not published.
bool FrameworkStore::take(const Contents& contents)
{
    // Counts even when nothing differs, so a background read still under way is outdated in either
    // case.
    ++reads;
    // Compared before the members are overwritten; afterwards the difference would be lost.
    const bool same = contents.version == installedVersion() && contents.skills == skillList
        && contents.prompts == promptList && contents.docs == docList && contents.linked == linkedNames;
    setInstalledVersion(contents.version);
    skillList = contents.skills;
    promptList = contents.prompts;
    docList = contents.docs;
    linkedNames = contents.linked;
    return !same;
}

void FrameworkStore::setInstalledVersion(const std::optional<QString>& read)
{
    // A project may be prepared on a worker thread, which reads the version while the store may be
    // setting it.
    QMutexLocker locker(&versionLock);
    version = read;
}

std::optional<QString> FrameworkStore::installedVersion() const
{
    QMutexLocker locker(&versionLock);
    return version;
}

bool FrameworkStore::updateAvailable() const
{
    // One copy serves both the test and the comparison, so a change in between cannot split them.
    const std::optional<QString> installedNow = installedVersion();
    return installedNow && remote && compareVersions(*installedNow, *remote) < 0;
}

QString FrameworkStore::doc(const Doc& doc) const
{
    return QString::fromUtf8(AtomicFile::read(root() + QStringLiteral("/docs/") + doc.file).value_or(QByteArray()));
}

void FrameworkStore::checkRemote()
{
    const auto request = FrameworkService::request(QStringLiteral("/api/nubrik/framework/?info=1"));
    if (!request)
        return;
    QNetworkReply* reply = network.get(*request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // `total` is -1 while the length is unknown, so the bytes received have to be checked as
        // well.
        if (received > kMaxInfoBytes || total > kMaxInfoBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A fast answer can be whole before its progress is heard, so the cap is checked here too.
        const QByteArray body = reply->readAll();
        // An empty, broken or overlong answer gives nothing, which also clears an offer heard
        // earlier.
        const std::optional<QString> offered = body.size() > kMaxInfoBytes ? std::nullopt : offeredVersion(body);
        if (offered == remote)
            return;
        remote = offered;
        emit changed();
    });
}

void FrameworkStore::install(const std::function<void(bool)>& then)
{
    if (installing) {
        // The second caller hears false from the event loop, not inside its own call; the running
        // install and its texts stay as they are.
        QTimer::singleShot(0, this, [then] {
            if (then)
                then(false);
        });
        return;
    }
    const auto request = FrameworkService::request(QStringLiteral("/api/nubrik/framework/"));
    if (!request) {
        refuse(FrameworkService::invalidBaseText(), then);
        return;
    }
    // The state is set before the download starts, because start reports before it returns when it
    // cannot make its temporary folder. finishInstall would otherwise be undone by these lines.
    installing = true;
    busyText = QStringLiteral("Lade Framework …");
    errorText.reset();
    emit changed();
    FrameworkDownload::start(network, *request, [this, then](FrameworkDownload::Result result) {
        if (result.error) {
            finishInstall(result.error, then);
            return;
        }
        busyText = QStringLiteral("Entpacke …");
        emit changed();
        // The download gives up its own hold on the folder when it reports, so this closure keeps
        // the archive in place until it is unpacked. It is mutable so that it can let go of the
        // folder itself.
        WaitPool::run(
            this,
            [folder = std::move(result.folder), target = root()]() mutable {
                const auto failure = FrameworkUnpack::install(folder->file(QLatin1String(FrameworkDownload::kArchiveName)), target);
                // The download's folder goes before the store hears the outcome.
                folder.reset();
                return failure;
            },
            [this, then](const std::optional<QString>& failure) { finishInstall(failure, then); });
    });
}

// A refusal before anything started: the reason shows, the caller hears false.
void FrameworkStore::refuse(const QString& reason, const std::function<void(bool)>& then)
{
    errorText = reason;
    emit changed();
    QTimer::singleShot(0, this, [then] {
        if (then)
            then(false);
    });
}

void FrameworkStore::finishInstall(const std::optional<QString>& failure, const std::function<void(bool)>& then)
{
    // The busy state ends before `then` runs, so the callback may start another install.
    installing = false;
    busyText.reset();
    errorText = failure;
    if (!failure) {
        // The result of take is not needed, since `changed` is emitted below anyway for the busy
        // and error texts. After a failure the contents are not read again.
        take(read(root()));
        checkRemote();
    }
    emit changed();
    // Comes last because updateAndRelink links from the skill list that take has just renewed.
    if (then)
        then(!failure);
}

void FrameworkStore::remove()
{
    // The links go first, while the skill list still names them; once the folder is gone, a reload
    // empties that list.
    unlinkSkills();
    // Moved aside at once, deleted off the main thread; a leftover goes with the next install.
    const QString aside = AppHome::supportDir() + QStringLiteral("/nbf-staging-") + UuidText::upper(QUuid::createUuid());
    // If the rename fails, the folder stays in place and the reload below still shows it as
    // installed.
    if (QDir().rename(root(), aside))
        WaitPool::shared().start([aside] { QDir(aside).removeRecursively(); });
    reload();
}

// MARK: Skills and setup

std::pair<int, QStringList> FrameworkStore::linkSkills()
{
    const auto linked = FrameworkSkillFolders::link(skillList);
    // Reads the links back from the disk, so the published names are those really in place.
    reload();
    return linked;
}

void FrameworkStore::unlinkSkills()
{
    FrameworkSkillFolders::unlink(skillList);
    reload();
}

std::optional<QString> FrameworkStore::runSetup(const QStringList& arguments)
{
    const QString folder = root();
    // Reads the version from disk and not from the store, because this runs on a worker thread.
    const std::optional<QString> installedNow = FrameworkPackage::version(folder);
    const QString script = folder + QStringLiteral("/tools/setup.mjs");
    // Needs 1.6 or later: "1.5.9" is refused and "1.10" accepted. Nothing comes back when the
    // script was not run, which differs from a run with empty output.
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
        // Uses the new package's skill list, and runs before the setup script starts. After a
        // failed install the existing links are left alone.
        linkSkills();
        WaitPool::run(
            this, [] { return runSetup({QStringLiteral("--link-skills"), QStringLiteral("--global-hint")}); },
            [this](const std::optional<QString>& output) {
                setupOutput = output;
                // The script may have changed links on the disk, so they are read once more.
                reload();
            });
    });
}

// MARK: Projects

bool FrameworkStore::isPrepared(const QString& projectPath)
{
    return FrameworkProjectFiles::isPrepared(projectPath);
}

void FrameworkStore::prepareProject(const QString& projectPath) const
{
    // Asks for the version last read and not the disk. Code 3 sets this case apart from the file
    // errors of prepare, which carry 0.
    if (!installedVersion())
        throw NubrikError(QStringLiteral("NBF"), 3, QStringLiteral("Das Framework ist noch nicht installiert."));
    FrameworkProjectFiles::prepare(projectPath);
}
