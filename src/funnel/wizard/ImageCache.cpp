/*
 * Serves scaled images from a small in-memory table. A look-up first checks the file on disk,
 * builds a key from its present state and decodes only when that key is new. Failed decodes are
 * stored like successful ones.
 */
#include "ImageCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {
// A few logos and portraits are shown at a time; older states are dropped wholesale.
constexpr qsizetype kKept = 16;

QHash<QString, std::optional<QImage>>& entries()
{
    static QHash<QString, std::optional<QImage>> cache;
    return cache;
}

// The height is part of the key because the stored image is already scaled: one file shown at 40
// and at 80 pixels takes two entries.
QString key(const QFileInfo& file, int height)
{
    return QStringLiteral("%1\n%2\n%3\n%4")
        .arg(file.absoluteFilePath())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(height);
}

std::optional<QImage> decode(const QString& path, int height)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    const bool vector = reader.format() == "svg" || reader.format() == "svgz";
    // Width follows the aspect ratio: 400×200 at height 50 becomes 100×50. A very narrow image
    // could round to width 0, hence the minimum of 1.
    if (size.isValid() && size.height() > 0 && (vector || size.height() > height))
        reader.setScaledSize(QSize(qMax(1, qRound(size.width() * qreal(height) / size.height())), height));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
}

std::optional<QImage> ImageCache::load(const QString& path, int height)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return std::nullopt;
    const QString id = key(file, height);
    const auto found = entries().constFind(id);
    // An entry holding nothing is a hit too, so an undecodable file is not read again on each
    // repaint.
    if (found != entries().cend())
        return *found;
    if (entries().size() >= kKept)
        entries().clear();
    const auto image = decode(path, height);
    entries().insert(id, image);
    return image;
}

void ImageCache::clear()
{
    entries().clear();
}
