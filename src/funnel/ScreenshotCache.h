#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <optional>

// Screenshots decoded for a frame in the background and kept by path and modification time:
// a redraw decodes nothing, a file rewritten by a new check is decoded anew. Lives on the main
// thread; a large shot never holds up a drawing.
class ScreenshotCache : public QObject {
    Q_OBJECT
public:
    static ScreenshotCache& shared();

    // The image at `path` scaled to fill `pixels` (device pixels) keeping its aspect ratio, cut
    // to the frame at the top and centred across. Nothing while it is being decoded (`decoded`
    // follows); a null image when the file cannot be read as an image.
    std::optional<QImage> image(const QString& path, const QSize& pixels);

    // The scaled, cut image of a file; null when it is no image. Blocking: any thread.
    static QImage decode(const QString& path, const QSize& pixels);

signals:
    // A decode asked for by `image` has finished.
    void decoded(const QString& path);

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        std::optional<QImage> image;
    };

    QHash<QPair<QString, QSize>, Entry> kept;
};
