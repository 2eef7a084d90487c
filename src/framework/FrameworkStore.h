#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// The agent-rules framework: its install folder, its installed version and the block it
// writes into a project's instruction files.
class FrameworkStore : public QObject {
    Q_OBJECT
public:
    static FrameworkStore& shared();

    // The framework's install folder inside ~/.nubrik2.
    static QString root();
    // Orders version texts as people read them: runs of digits by their value ("1.10" after
    // "1.9"), other characters as text. Negative, zero or positive like a comparison.
    static int compareVersions(const QString& a, const QString& b);
    // Whether the project's CLAUDE.md already carries the framework block. Reads the disk.
    static bool isPrepared(const QString& projectPath);

    // Nothing while the framework is not installed.
    std::optional<QString> installedVersion() const { return version; }
    // Writes the framework's blocks into the project; throws NubrikError when that fails.
    void prepareProject(const QString& projectPath);

    // The installed framework's skills and those linked into the agents' skill folders.
    QStringList skills() const { return skillNames; }
    QSet<QString> linkedSkills() const { return linkedNames; }
    // The running download or installation; nothing when idle.
    std::optional<QString> busy() const { return busyText; }
    // The last failure, in German; nothing after success.
    std::optional<QString> error() const { return errorText; }
    // Downloads and installs the framework; `then` hears on the main thread whether it worked.
    // The download is not built yet: it fails with its German reason.
    void install(const std::function<void(bool)>& then = {});
    // Links every skill of the installed framework; the number linked and the names skipped.
    std::pair<int, QStringList> linkSkills();

signals:
    void changed();

private:
    FrameworkStore() = default;
    std::optional<QString> version;
    QStringList skillNames;
    QSet<QString> linkedNames;
    std::optional<QString> busyText;
    std::optional<QString> errorText;
};
