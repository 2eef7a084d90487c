/*
 * Builds a stored ZIP archive in memory from the entries added. bytes makes one pass that writes
 * each local header with its data and, beside it, the matching directory record; the directory and
 * the end records then follow. Names, modes and the declared count go in unchecked, which lets
 * tests describe contradictory archives. The setters return the maker for chaining, and bytes
 * changes nothing, so it can be called again.
 */
#include "ZipMaker.h"

#include <QFile>
#include <QTest>

namespace {
quint32 crc32(const QByteArray& data)
{
    // Starts with all ones and is inverted at the end, as ZIP's CRC-32 requires; empty data gives
    // 0.
    quint32 crc = 0xffffffff;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // The subtraction yields all ones for a set low bit and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void put16(QByteArray& out, quint32 value)
{
    // Low byte first, as ZIP stores its numbers: 0x0102 becomes 02 01.
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void put64(QByteArray& out, quint64 value)
{
    put32(out, quint32(value));
    put32(out, quint32(value >> 32));
}

// The ZIP64 end record and its locator, for a directory of `count` entries.
void putZip64End(QByteArray& out, quint64 count, quint64 directorySize, quint64 directoryOffset)
{
    // Taken before anything is appended, because the locator must point back at the record's first
    // byte.
    const quint64 recordOffset = quint64(out.size());
    put32(out, 0x06064b50);
    // The size leaves out the signature and the size field itself: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(out, 44), put16(out, 45), put16(out, 45), put32(out, 0), put32(out, 0);
    put64(out, count), put64(out, count), put64(out, directorySize), put64(out, directoryOffset);
    put32(out, 0x07064b50);
    put32(out, 0), put64(out, recordOffset), put32(out, 1);
}
}

ZipMaker& ZipMaker::declare(quint64 count)
{
    declared = count;
    return *this;
}

ZipMaker& ZipMaker::zip64()
{
    allZip64 = true;
    return *this;
}

ZipMaker& ZipMaker::add(const QByteArray& name, const QByteArray& data, quint32 mode)
{
    entries.append({name, data, mode});
    return *this;
}

QByteArray ZipMaker::bytes() const
{
    constexpr quint32 kDate = (45 << 9) | (1 << 5) | 1; // 2025-01-01
    QByteArray out, directory;
    for (const Entry& entry : entries) {
        // The local header's position, noted before it is written, for the directory record below.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(entry.data);
        put32(out, 0x04034b50);
        put16(out, 10), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, kDate);
        put32(out, crc), put32(out, quint32(entry.data.size())), put32(out, quint32(entry.data.size()));
        put16(out, quint32(entry.name.size())), put16(out, 0);
        out += entry.name + entry.data;

        put32(directory, 0x02014b50);
        // The high byte 3 marks a Unix origin, which makes readers take the upper half of the
        // external attributes as the mode.
        put16(directory, (3 << 8) | 30), put16(directory, 10), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, kDate);
        put32(directory, crc), put32(directory, quint32(entry.data.size())), put32(directory, quint32(entry.data.size()));
        put16(directory, quint32(entry.name.size())), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, entry.mode << 16), put32(directory, offset);
        directory += entry.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    const quint64 count = declared.value_or(quint64(entries.size()));
    if (count > 0xffff || allZip64)
        putZip64End(out, count, quint64(directory.size()), directoryOffset);
    // With 70000 declared, the plain count saturates at 65535 while the size and offset stay real;
    // zip64() masks all of them.
    const quint32 plainCount = allZip64 ? 0xffff : quint32(std::min<quint64>(count, 0xffff));
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, plainCount), put16(out, plainCount);
    put32(out, allZip64 ? 0xffffffff : quint32(directory.size()));
    put32(out, allZip64 ? 0xffffffff : directoryOffset), put16(out, 0);
    return out;
}

void ZipMaker::write(const QString& path) const
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes()) >= 0, qPrintable(path));
}
