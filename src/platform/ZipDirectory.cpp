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
// A ZIP64 end record's size field leaves out its signature and itself.
constexpr qint64 kZip64SizeLead = 12;
// The ZIP reader takes no longer ZIP64 end record; past it, it follows the plain one.
constexpr qint64 kMaxZip64End = 16384;
constexpr qint64 kEntryHeaderSize = 46;
constexpr qint64 kDeferredCount = 0xffff;
constexpr qint64 kDeferredPlace = 0xffffffff;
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

// The plain end record's figures at `end` in `tail`, as written.
Figures plainFigures(const QByteArray& tail, qint64 end)
{
    return {at<quint16>(tail, end + 10), at<quint32>(tail, end + 12), at<quint32>(tail, end + 16)};
}

// The plain end record at `end` in `tail` is sound: one disk, the same count on it as in all,
// and a directory that ends before the record.
bool soundPlainEnd(const QByteArray& tail, qint64 end, qint64 position)
{
    const Figures figures = plainFigures(tail, end);
    return at<quint16>(tail, end + 4) == 0 && at<quint16>(tail, end + 6) == 0
        && at<quint16>(tail, end + 8) == figures.entries && figures.offset + figures.size <= position;
}

// The ZIP64 end record the locator at `locatorAt` names, when both are sound and whole: one
// disk, the same count on it as in all, a length the ZIP reader takes, the record ending where
// the locator starts and its directory ending where the record starts.
std::optional<Figures> zip64End(QIODevice& file, qint64 locatorAt)
{
    const QByteArray locator = readAt(file, locatorAt, kLocatorSize);
    if (locator.isEmpty() || at<quint32>(locator, 4) != 0 || at<quint32>(locator, 16) != 1)
        return std::nullopt;
    const qint64 recordAt = at<quint64>(locator, 8);
    const QByteArray record = readAt(file, recordAt, kZip64EndSize);
    if (!record.startsWith(kZip64EndSignature) || at<quint32>(record, 16) != 0 || at<quint32>(record, 20) != 0
        || at<quint64>(record, 24) != at<quint64>(record, 32))
        return std::nullopt;
    const quint64 length = qFromLittleEndian<quint64>(record.constData() + 4) + kZip64SizeLead;
    if (length < quint64(kZip64EndSize) || length > quint64(kMaxZip64End) || recordAt + qint64(length) != locatorAt)
        return std::nullopt;
    const Figures figures{at<quint64>(record, 32), at<quint64>(record, 40), at<quint64>(record, 48)};
    if (figures.offset < 0 || figures.offset > recordAt || figures.size != recordAt - figures.offset)
        return std::nullopt;
    return figures;
}

// A plain figure agrees with its ZIP64 one when it is the same, or all ones, which defers to it.
bool agrees(qint64 plain, qint64 zip64, qint64 deferred)
{
    return plain == zip64 || plain == deferred;
}

bool agree(const Figures& plain, const Figures& zip64)
{
    return agrees(plain.entries, zip64.entries, kDeferredCount) && agrees(plain.size, zip64.size, kDeferredPlace)
        && agrees(plain.offset, zip64.offset, kDeferredPlace);
}

// A count past 2^63 is as refused as any count over the cap.
qint64 entriesOf(qint64 count)
{
    return count < 0 ? std::numeric_limits<qint64>::max() : count;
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
        const Figures plain = plainFigures(tail, end);
        // Where a locator stands, the ZIP reader follows the ZIP64 record it names, or the plain
        // record when it finds none it takes: the directory is known only when both agree.
        const qint64 locatorAt = position - kLocatorSize;
        if (readAt(file, locatorAt, kLocatorSignature.size()) == kLocatorSignature) {
            const auto zip64 = zip64End(file, locatorAt);
            const bool agreed = zip64 && agree(plain, *zip64);
            return ZipDirectory(entriesOf(zip64 ? zip64->entries : plain.entries),
                                agreed ? std::optional(zip64->offset) : std::nullopt);
        }
        // The ZIP reader finds the directory back from the end record by its size, others by its
        // offset: both must name the same place.
        if (soundPlainEnd(tail, end, position))
            return ZipDirectory(plain.entries,
                                plain.offset + plain.size == position ? std::optional(plain.offset) : std::nullopt);
    }
    return std::nullopt;
}

std::optional<qint64> ZipDirectory::countEntries(QIODevice& file, qint64 limit) const
{
    if (!start)
        return std::nullopt;
    qint64 counted = 0;
    for (qint64 position = *start; counted <= limit;) {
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
