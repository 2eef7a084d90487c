/*
 * Mirrors the thumbs of a FunnelScanRun as list rows and fills in their images as they are
 * decoded. Each change of the run leads to follow(), which compares ids, announces the row change
 * and starts decode() for paths without an image. The decoding runs through WaitPool and comes
 * back in decoded(), which stores the image and refreshes its rows. Titles and kinds are read from
 * the run on request; only ids and images are kept here.
 */
#include "ScanThumbsModel.h"

#include "core/WaitPool.h"
#include "funnelscan/FunnelScanRun.h"

#include <QImageReader>

namespace {
// Scaled to fill the box and cut to it, read at no more pixels than that needs.
QImage decodeToFill(const QString& path, const QSize& box)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (!full.isValid() || box.isEmpty())
        return {};
    // A tall 1200x3000 page in a 300x184 box is read at 300x750, and the copy below keeps its top
    // 184 rows. A wide picture is cut equally on the left and right instead.
    const QSize fill = full.scaled(box, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(fill);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.copy((fill.width() - box.width()) / 2, 0, box.width(), box.height());
}
}

ScanThumbsModel::ScanThumbsModel(FunnelScanRun& run, QObject* parent) : QAbstractListModel(parent), scan(run)
{
    connect(&scan, &FunnelScanRun::changed, this, &ScanThumbsModel::follow);
    follow();
}

int ScanThumbsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids.size());
}

QVariant ScanThumbsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= scan.thumbs().size())
        return {};
    const FunnelScanRun::Thumb& thumb = scan.thumbs().at(index.row());
    switch (role) {
    case titleRole:
    case Qt::DisplayRole: return thumb.title;
    case kindRole: return thumb.kind;
    case imageRole: return images.value(thumb.path);
    default: return {};
    }
}

void ScanThumbsModel::setImageSize(const QSize& size)
{
    if (size == imageSize || size.isEmpty())
        return;
    imageSize = size;
    // Clearing pending as well lets the same paths start again at the new size; results still
    // under way for the old size are dropped in decoded().
    images.clear();
    pending.clear();
    for (const FunnelScanRun::Thumb& thumb : scan.thumbs())
        decode(thumb.path);
}

void ScanThumbsModel::follow()
{
    QList<QString> now;
    for (const FunnelScanRun::Thumb& thumb : scan.thumbs())
        now.append(thumb.id);
    if (now == ids)
        return;
    // With ids [a, b], a new list [a, b, c] inserts row 2, while [b, c] resets the model. The size
    // test comes first because first() must not ask for more than the list holds.
    if (now.size() > ids.size() && now.first(ids.size()) == ids) {
        beginInsertRows({}, int(ids.size()), int(now.size() - 1));
        ids = now;
        endInsertRows();
    } else {
        beginResetModel();
        ids = now;
        endResetModel();
    }
    for (const FunnelScanRun::Thumb& thumb : scan.thumbs())
        if (!images.contains(thumb.path))
            decode(thumb.path);
}

void ScanThumbsModel::decode(const QString& path)
{
    if (pending.contains(path))
        return;
    pending.insert(path);
    WaitPool::run(
        this, [path, size = imageSize] { return decodeToFill(path, size); },
        [this, path, size = imageSize](const QImage& image) { decoded(path, size, image); });
}

void ScanThumbsModel::decoded(const QString& path, const QSize& size, const QImage& image)
{
    if (size != imageSize)
        return;
    // Removed even for a null image, so the next change of the list can try that path again.
    pending.remove(path);
    if (image.isNull())
        return;
    images.insert(path, image);
    for (int row = 0; row < scan.thumbs().size(); ++row)
        if (scan.thumbs().at(row).path == path)
            Q_EMIT dataChanged(index(row), index(row), {imageRole});
}
