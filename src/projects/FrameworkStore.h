#pragma once
#include "projects/FrameworkPackage.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// The maker's agent-rules framework, installed in ~/.nubrik2/NB-PREMIUM-TAKTWERK-FRAMEWORK:
// its version and contents, the version the maker's service offers, the download that
// installs or updates it, the links of its skills into the agents' skill folders, its setup
// script and the block that points a project's agents at it. Lives on the main thread; every
// change is signalled by `changed()`. Only `installedVersion()`, `prepareProject` and the
// static members may be used from other threads.
class FrameworkStore : public QObject {
    Q_OBJECT
public:
    using Skill = FrameworkSkill;
    using Prompt = FrameworkPrompt;
    using Doc = FrameworkDoc;

    static FrameworkStore& shared();

    // The framework's install folder inside ~/.nubrik2.
    static QString root();
    // The skill folder of `claude`, ~/.claude/skills.
    static QString skillsDir();
    // Where skills are linked (FrameworkSkillFolders::targets).
    static QStringList skillTargets();
    // The markers of the framework block in a project's CLAUDE.md.
    static QString blockStart();
    static QString blockEnd();
    // Orders version texts as people read them: runs of digits by their value ("1.10" after
    // "1.9"), other characters as text. Negative, zero or positive like a comparison.
    static int compareVersions(const QString& a, const QString& b);
    // Whether the project points at the framework (FrameworkProjectFiles::isPrepared).
    static bool isPrepared(const QString& projectPath);
    // Runs the installed framework's "tools/setup.mjs" (from version 1.6) with `node` and
    // `arguments` in the framework folder, without the app's secrets in its environment, for
    // up to 60 s; its output, or nothing when it could not be run. Blocks: off the main thread.
    static std::optional<QString> runSetup(const QStringList& arguments);

    // Re-reads the installed framework from disk and publishes it when it differs.
    void reload();
    // The same, reading on the wait pool; returns at once.
    void reloadInBackground();

    // Nothing while the framework is not installed. Safe from any thread.
    std::optional<QString> installedVersion() const;
    bool installed() const { return installedVersion().has_value(); }
    // The version the maker's service offers; nothing until it answered with one.
    std::optional<QString> remoteVersion() const { return remote; }
    // Whether the offered version is newer than the installed one.
    bool updateAvailable() const;
    // The running download or installation; nothing when idle.
    std::optional<QString> busy() const { return busyText; }
    // The last failed installation, in German; nothing after a start or a success.
    std::optional<QString> error() const { return errorText; }
    const QList<Skill>& skills() const { return skillList; }
    const QList<Prompt>& prompts() const { return promptList; }
    const QList<Doc>& docs() const { return docList; }
    // Skills whose entry in the Claude skill folder links to this framework's copy.
    QSet<QString> linkedSkills() const { return linkedNames; }
    // Output of the last setup run by `updateAndRelink`.
    std::optional<QString> setupLog() const { return setupOutput; }
    // A chapter's text; empty when it cannot be read.
    QString doc(const Doc& doc) const;

    // Asks the service for its offered version; returns at once.
    void checkRemote();
    // Downloads, verifies and installs the framework; returns at once. `then` hears on the main
    // thread, after the store is updated, whether it worked. Refused (false) while one runs.
    void install(const std::function<void(bool)>& then = {});
    // Unlinks the skills and deletes the installed framework.
    void remove();

    // Links or unlinks every skill (FrameworkSkillFolders::link, unlink), then reads anew.
    std::pair<int, QStringList> linkSkills();
    void unlinkSkills();
    // Installs the current framework, then links its skills and runs its setup; returns at once.
    void updateAndRelink();

    // Points the project's agents at the installed framework (FrameworkProjectFiles::prepare).
    // Throws NubrikError, also while the framework is not installed.
    void prepareProject(const QString& projectPath) const;

signals:
    void changed();

private:
    FrameworkStore();
    // What the disk holds of the installed framework.
    struct Contents {
        std::optional<QString> version;
        QList<Skill> skills;
        QList<Prompt> prompts;
        QList<Doc> docs;
        QSet<QString> linked;
    };
    // Reads the framework in `folder`. Blocks: safe from any thread.
    static Contents read(const QString& folder);
    // Keeps `contents`; whether anything differs from before.
    bool take(const Contents& contents);
    void setInstalledVersion(const std::optional<QString>& version);
    void finishInstall(const std::optional<QString>& failure, const std::function<void(bool)>& then);
    void refuse(const QString& reason, const std::function<void(bool)>& then);

    mutable QMutex versionLock;
    std::optional<QString> version;
    std::optional<QString> remote;
    std::optional<QString> busyText;
    std::optional<QString> errorText;
    QList<Skill> skillList;
    QList<Prompt> promptList;
    QList<Doc> docList;
    QSet<QString> linkedNames;
    quint64 reads = 0; // counts reads asked for and taken, so a stale one is dropped
    std::optional<QString> setupOutput;
    bool installing = false;
    QNetworkAccessManager network;
};
