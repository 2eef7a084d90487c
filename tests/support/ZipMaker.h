#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Writes ZIP archives byte by byte, stored without compression, so tests can hold what no
// zip tool would write: absolute names, "..", links, devices.
class ZipMaker {
public:
    static constexpr quint32 kFile = 0100644;
    static constexpr quint32 kFolder = 0040755;
    static constexpr quint32 kLink = 0120777;
    static constexpr quint32 kFifo = 0010644;

    // An entry with the Unix mode `mode` (its type bits included); a link's data is its target.
    ZipMaker& add(const QByteArray& name, const QByteArray& data = {}, quint32 mode = kFile);
    // The end records declare this many entries, whatever the directory holds. Past 65535
    // declared entries the archive gets ZIP64 end records.
    ZipMaker& declare(quint64 entries);
    // ZIP64 end records whatever the count, the plain one deferring all its figures to them.
    ZipMaker& zip64();
    QByteArray bytes() const;
    // Writes the archive; a failure fails the running test.
    void write(const QString& path) const;

private:
    struct Entry {
        QByteArray name;
        QByteArray data;
        quint32 mode;
    };
    QList<Entry> entries;
    std::optional<quint64> declared;
    bool allZip64 = false;
};
