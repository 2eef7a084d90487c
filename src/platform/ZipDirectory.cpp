#include "ZipDirectory.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <limits>

namespace {
constexpr qint64 kEndSize = 22;
constexpr qint64 kMaxComment = 0xffff;
constexpr qint64 kLocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
constexpr qint64 kEntryHeaderSize = 46;
const QByteArray kEntrySignature("PK\x01\x02", 4);
const QByteArray kEndSignature("PK\x05\x06", 4);
const QByteArray kZip64EndSignature("PK\x06\x06", 4);
const QByteArray kLocatorSignature("PK\x06\x07", 4);

template <typename T> qint64 at(const QByteArray& bytes, qint64 offset)
{
    return qint64(qFromLittleEndian<T>(bytes.constData() + offset));
}

QByteArray readAt(QIODevice& file, qint64 offset, qint64 size)
{
    if (offset < 0 || !file.seek(offset))
        return {};
    const QByteArray bytes = file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

struct Figures {
    qint64 entries = 0;
    qint64 size = 0;
    qint64 offset = 0;
};

// The plain end record at `end` in `tail` when it is sound: one disk, the same count on it as
// in all, and a directory that ends before the record.
std::optional<Figures> plainEnd(const QByteArray& tail, qint64 end, qint64 position)
{
    if (at<quint16>(tail, end + 4) != 0 || at<quint16>(tail, end + 6) != 0
        || at<quint16>(tail, end + 8) != at<quint16>(tail, end + 10))
        return std::nullopt;
    const Figures figures{at<quint16>(tail, end + 10), at<quint32>(tail, end + 12), at<quint32>(tail, end + 16)};
    if (figures.offset + figures.size > position)
        return std::nullopt;
    return figures;
}

// The ZIP64 end record the locator at `position` points to, when both are sound: one disk,
// the same count on it as in all.
std::optional<Figures> zip64End(QIODevice& file, qint64 position)
{
    const QByteArray locator = readAt(file, position, kLocatorSize);
    if (!locator.startsWith(kLocatorSignature) || at<quint32>(locator, 4) != 0 || at<quint32>(locator, 16) != 1)
        return std::nullopt;
    const QByteArray record = readAt(file, at<quint64>(locator, 8), kZip64EndSize);
    if (!record.startsWith(kZip64EndSignature) || at<quint32>(record, 16) != 0 || at<quint32>(record, 20) != 0
        || at<quint64>(record, 24) != at<quint64>(record, 32))
        return std::nullopt;
    return Figures{at<quint64>(record, 32), at<quint64>(record, 40), at<quint64>(record, 48)};
}
}

std::optional<ZipDirectory> ZipDirectory::read(QIODevice& file)
{
    const qint64 size = file.size();
    const qint64 tailStart = std::max<qint64>(0, size - kEndSize - kMaxComment);
    const QByteArray tail = readAt(file, tailStart, size - tailStart);
    for (qint64 end = tail.lastIndexOf(kEndSignature); end >= 0;
         end = end > 0 ? tail.lastIndexOf(kEndSignature, end - 1) : -1) {
        if (end + kEndSize > tail.size())
            continue;
        const qint64 position = tailStart + end;
        // The ZIP64 figures count first where they are sound, as they do for the ZIP reader.
        const auto figures = position >= kLocatorSize ? zip64End(file, position - kLocatorSize) : std::nullopt;
        // A count past 2^63 is as refused as any count over the cap; a directory that would
        // start there cannot be walked.
        if (const auto chosen = figures ? figures : plainEnd(tail, end, position))
            return ZipDirectory(chosen->entries < 0 ? std::numeric_limits<qint64>::max() : chosen->entries, chosen->offset);
    }
    return std::nullopt;
}

std::optional<qint64> ZipDirectory::countEntries(QIODevice& file, qint64 limit) const
{
    qint64 counted = 0;
    for (qint64 position = offset; counted <= limit;) {
        const QByteArray header = readAt(file, position, kEntryHeaderSize);
        if (header.startsWith(kEntrySignature)) {
            ++counted;
            position += kEntryHeaderSize + at<quint16>(header, 28) + at<quint16>(header, 30) + at<quint16>(header, 32);
            continue;
        }
        const QByteArray signature = readAt(file, position, 4);
        if (signature != kEndSignature && signature != kZip64EndSignature)
            return std::nullopt;
        return counted;
    }
    return counted;
}
