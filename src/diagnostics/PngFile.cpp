#include "PngFile.h"
#include "core/AtomicFile.h"

#include <QBuffer>
#include <QImage>

bool PngFile::write(const QString& path, const QImage& image, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        *error = QStringLiteral("Das Bild ließ sich nicht erstellen.");
        return false;
    }
    return AtomicFile::write(path, bytes, error);
}
