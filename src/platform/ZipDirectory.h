#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The table of contents of a ZIP archive, read from its central directory without unpacking
// anything. Archives spread over several disks and ZIP64 archives (over 65,535 entries or
// 4 GB) are not read.
namespace ZipDirectory {
struct Entry {
    QByteArray name;     // as stored, not decoded
    quint32 unixMode = 0; // the st_mode bits when a Unix tool made the entry, else 0
    quint64 size = 0;     // unpacked size as the archive states it
};

// The entries of the archive at `path`; nothing when it is no readable ZIP archive or holds
// more than `maxEntries` entries.
std::optional<QList<Entry>> read(const QString& path, int maxEntries);
}
