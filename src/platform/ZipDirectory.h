#pragma once
#include <QtGlobal>
#include <optional>

class QIODevice;

// What a ZIP archive's end records say about its central directory, read from the file's tail
// as the ZIP reader reads them, so that an archive with too many entries is refused before any
// reader indexes its directory.
class ZipDirectory {
public:
    // The last sound end record of the file's tail, with the ZIP64 record its locator names.
    // Nothing when the file has no sound end record.
    static std::optional<ZipDirectory> read(QIODevice& file);

    // The number of entries the end records declare.
    qint64 declaredEntries() const { return entries; }
    // The entries the directory really holds, walked header by header from its start up to
    // one past `limit`. Nothing when the end records disagree about the directory (so that a
    // reader could index another one than this walk), when it does not start where they say,
    // or when a header is cut off.
    std::optional<qint64> countEntries(QIODevice& file, qint64 limit) const;

private:
    ZipDirectory(qint64 entries, std::optional<qint64> start) : entries(entries), start(start) {}

    qint64 entries;
    std::optional<qint64> start;
};
