#pragma once
#include <QString>
#include <memory>

// A working folder of our own: made only when nothing is at its path yet (never an existing
// folder someone prepared), user-only (0700), and removed with everything in it when dropped.
class ExclusiveFolder {
public:
    // Makes "<parent>/<prefix><UUID>" (upper-case UUID); nothing when that fails.
    static std::unique_ptr<ExclusiveFolder> make(const QString& parent, const QString& prefix);
    ~ExclusiveFolder();
    ExclusiveFolder(const ExclusiveFolder&) = delete;
    ExclusiveFolder& operator=(const ExclusiveFolder&) = delete;

    const QString& path() const { return folder; }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }

private:
    explicit ExclusiveFolder(QString path) : folder(std::move(path)) {}
    QString folder;
};
