#pragma once
#include <QString>

// A folder of a self-test section below the temporary folder (so TMPDIR counts), named by a
// prefix and a new UUID, made on construction and removed with everything in it when the
// section's object goes. Failures are ignored: the checks that need the folder fail instead.
class ScratchFolder {
public:
    enum class Name {
        fullUuid, // the whole UUID in upper case
        shortUuid // the first 6 characters of the UUID text
    };
    ScratchFolder(const QString& prefix, Name name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const QString& path() const { return folder; }
    // The path of an entry directly in the folder.
    QString file(const QString& name) const;
    // Removes the folder now (the destructor then has nothing left to do).
    void remove();

private:
    QString folder;
};
