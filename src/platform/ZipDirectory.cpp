#include "ZipDirectory.h"

#include <QFile>

namespace {
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kEntrySignature = 0x02014b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kEntrySize = 46;
constexpr qint64 kMaxComment = 0xffff;
constexpr quint32 kZip64Marker = 0xffffffff;
constexpr int kUnixHost = 3;

quint16 u16(const QByteArray& data, qint64 at)
{
    return quint16(quint8(data[at])) | quint16(quint8(data[at + 1])) << 8;
}

quint32 u32(const QByteArray& data, qint64 at)
{
    return quint32(u16(data, at)) | quint32(u16(data, at + 2)) << 16;
}

struct End {
    quint16 entries = 0;
    quint32 directorySize = 0;
    quint32 directoryOffset = 0;
    qint64 at = 0;
};

// The end record whose comment reaches exactly to the end of the file, so a signature inside
// a comment cannot pass for it.
std::optional<End> findEnd(QFile& file)
{
    const qint64 size = file.size();
    const qint64 tailSize = qMin(size, kEndSize + kMaxComment);
    if (tailSize < kEndSize || !file.seek(size - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize)
        return std::nullopt;
    for (qint64 at = tailSize - kEndSize; at >= 0; --at) {
        if (u32(tail, at) != kEndSignature || at + kEndSize + u16(tail, at + 20) != tailSize)
            continue;
        const bool oneDisk = u16(tail, at + 4) == 0 && u16(tail, at + 6) == 0 && u16(tail, at + 8) == u16(tail, at + 10);
        if (!oneDisk)
            return std::nullopt;
        return End{u16(tail, at + 10), u32(tail, at + 12), u32(tail, at + 16), size - tailSize + at};
    }
    return std::nullopt;
}

std::optional<QList<ZipDirectory::Entry>> parseEntries(const QByteArray& data, int count)
{
    QList<ZipDirectory::Entry> entries;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + kEntrySize > data.size() || u32(data, at) != kEntrySignature)
            return std::nullopt;
        const quint32 size = u32(data, at + 24);
        const qint64 nameLength = u16(data, at + 28);
        const qint64 next = at + kEntrySize + nameLength + u16(data, at + 30) + u16(data, at + 32);
        if (size == kZip64Marker || u32(data, at + 20) == kZip64Marker || next > data.size())
            return std::nullopt;
        ZipDirectory::Entry entry;
        entry.name = data.mid(at + kEntrySize, nameLength);
        entry.size = size;
        if (u16(data, at + 4) >> 8 == kUnixHost)
            entry.unixMode = u32(data, at + 38) >> 16;
        entries.append(entry);
        at = next;
    }
    return entries;
}
}

std::optional<QList<ZipDirectory::Entry>> ZipDirectory::read(const QString& path, int maxEntries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<End> end = findEnd(file);
    if (!end || end->entries > maxEntries || end->directoryOffset == kZip64Marker
        || qint64(end->directoryOffset) + end->directorySize > end->at || !file.seek(end->directoryOffset))
        return std::nullopt;
    const QByteArray directory = file.read(end->directorySize);
    if (directory.size() != qint64(end->directorySize))
        return std::nullopt;
    return parseEntries(directory, end->entries);
}
