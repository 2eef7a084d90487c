#include "SiteScan.h"
#include "core/Text.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace {
constexpr qint64 kChunkBytes = 1 << 20;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where the last, possibly unfinished UTF-8 sequence of `bytes` starts, so that a chunk is
// checked only up to a character boundary.
qsizetype lastSequenceStart(const QByteArray& bytes)
{
    qsizetype start = bytes.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        --start;
        if (!isContinuation(bytes[start]))
            return start;
    }
    return bytes.size();
}
}

QStringList SiteScan::entries(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const qsizetype prefix = root.size() + 1;
    while (it.hasNext())
        found.append(it.next().mid(prefix));
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<QList<bool>> SiteScan::contains(const QString& path, const QList<QByteArray>& texts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    qsizetype longest = 1;
    for (const QByteArray& text : texts)
        longest = std::max(longest, text.size());
    QList<bool> found(texts.size(), false);
    // The end of the previous chunk, so a text that spans two chunks is still seen.
    QByteArray overlap;
    // The bytes of a character that the previous chunk cut off.
    QByteArray unfinished;
    while (true) {
        const QByteArray chunk = file.read(kChunkBytes);
        if (chunk.isEmpty())
            break;
        QByteArray checked = unfinished + chunk;
        const qsizetype cut = lastSequenceStart(checked);
        unfinished = checked.mid(cut);
        checked.truncate(cut);
        if (!Text::strictUtf8(checked))
            return std::nullopt;
        const QByteArray window = overlap + chunk;
        for (qsizetype i = 0; i < texts.size(); ++i)
            found[i] = found[i] || window.contains(texts[i]);
        overlap = window.right(longest - 1);
    }
    if (file.error() != QFileDevice::NoError || !Text::strictUtf8(unfinished))
        return std::nullopt;
    return found;
}

std::optional<QByteArray> SiteScan::digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}
