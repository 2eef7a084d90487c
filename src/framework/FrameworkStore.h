#pragma once
#include <QObject>
#include <QString>
#include <optional>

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

signals:
    void changed();

private:
    FrameworkStore() = default;
    std::optional<QString> version;
};
