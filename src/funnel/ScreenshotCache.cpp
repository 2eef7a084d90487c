#include "ScreenshotCache.h"
#include "core/WaitPool.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
// A review shows a few shots; more means old ones no longer looked at.
constexpr int kMaxKept = 24;
}

ScreenshotCache& ScreenshotCache::shared()
{
    static ScreenshotCache cache;
    return cache;
}

std::optional<QImage> ScreenshotCache::image(const QString& path, const QSize& pixels)
{
    const QFileInfo file(path);
    const auto key = qMakePair(path, pixels);
    const auto hit = kept.constFind(key);
    if (hit != kept.cend() && hit->modified == file.lastModified() && hit->bytes == file.size())
        return hit->image;
    if (kept.size() >= kMaxKept)
        kept.clear();
    const Entry pending{file.lastModified(), file.size(), std::nullopt};
    kept.insert(key, pending);
    WaitPool::run(
        this, [path, pixels] { return decode(path, pixels); },
        [this, key, pending](const QImage& image) {
            const auto entry = kept.find(key);
            // A newer request for a rewritten file decodes that one itself.
            if (entry == kept.end() || entry->modified != pending.modified || entry->bytes != pending.bytes)
                return;
            entry->image = image;
            emit decoded(key.first);
        });
    return std::nullopt;
}

QImage ScreenshotCache::decode(const QString& path, const QSize& pixels)
{
    QImageReader reader(path);
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty() || pixels.isEmpty())
        return reader.read();
    // Filling the frame: the larger of the two scales, the part of the source that shows.
    const qreal scale = qMax(qreal(pixels.width()) / source.width(), qreal(pixels.height()) / source.height());
    const QSize shown(qMin(source.width(), qCeil(pixels.width() / scale)), qMin(source.height(), qCeil(pixels.height() / scale)));
    reader.setClipRect(QRect(QPoint((source.width() - shown.width()) / 2, 0), shown));
    reader.setScaledSize(pixels);
    return reader.read();
}
