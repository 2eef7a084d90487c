#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

// Screenshots decoded for a frame and kept by path and modification time: a redraw decodes
// nothing, a file rewritten by a new check is decoded anew. Main thread.
class ScreenshotCache {
public:
    static ScreenshotCache& shared();

    // The image at `path` scaled to fill `pixels` (device pixels) keeping its aspect ratio,
    // cut to the frame at the top and centred across; null when the file cannot be read as an image.
    QImage image(const QString& path, const QSize& pixels);

    // Decoded images kept right now.
    int size() const { return int(kept.size()); }

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        QImage image;
    };

    static QImage decode(const QString& path, const QSize& pixels);

    QHash<QPair<QString, QSize>, Entry> kept;
};
