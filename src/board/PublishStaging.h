#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh user-only folder "<temp>/nb-publish-XXXXXXXX" that takes one copy of a site in its
// subfolder named after the project. The whole folder goes with the object, on every path:
// a finished export, a failed copy, an exception. Move-only; any thread.
class PublishStaging {
public:
    // Throws NubrikError (domain "Publish") with the system's reason when the folder cannot be made.
    explicit PublishStaging(const QString& slug);
    PublishStaging(PublishStaging&&) noexcept = default;
    PublishStaging& operator=(PublishStaging&&) noexcept = default;

    // The "nb-publish-XXXXXXXX" folder.
    QString root() const { return dir->path(); }
    // Where the site goes: the root joined with the slug.
    QString site() const { return sitePath; }

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString sitePath;
};
