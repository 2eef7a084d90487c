#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>

class FunnelScanRun;

// The captured steps of a scan as list rows: title, kind and the thumbnail, decoded off the
// main thread at the size it is shown at. Steps added at the end become inserted rows; any
// other change of the list resets it.
class ScanThumbsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { titleRole = Qt::UserRole + 1, kindRole, imageRole };

    explicit ScanThumbsModel(FunnelScanRun& run, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The pixel size thumbnails are decoded to; a new size decodes them anew.
    void setImageSize(const QSize& size);

private:
    void follow();
    void decode(const QString& path);
    void decoded(const QString& path, const QSize& size, const QImage& image);

    FunnelScanRun& scan;
    QList<QString> ids;
    QSize imageSize{300, 184};
    QHash<QString, QImage> images; // by file path, at `imageSize`
    QSet<QString> pending;
};
