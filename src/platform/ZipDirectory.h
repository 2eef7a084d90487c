#pragma once
#include <QtGlobal>
#include <optional>

class QIODevice;

// What a ZIP archive's end records say about its central directory, read from the file's tail
// as the ZIP reader reads them, so that an archive with too many entries is refused before any
// reader indexes its directory.
class ZipDirectory {
public:
    // The last sound end record of the file's tail, with the ZIP64 record's figures where it
    // points to one. Nothing when the file has no sound end record.
    static std::optional<ZipDirectory> read(QIODevice& file);

    // The number of entries the end records declare.
    qint64 declaredEntries() const { return entries; }
    // The entries the directory really holds, walked header by header from its start up to
    // one past `limit`. Nothing when the directory does not start where the end record says
    // or a header is cut off.
    std::optional<qint64> countEntries(QIODevice& file, qint64 limit) const;

private:
    ZipDirectory(qint64 entries, qint64 offset) : entries(entries), offset(offset) {}

    qint64 entries;
    qint64 offset;
};
