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
    // The folder is the caller's: a link there is replaced, never written through.
    const auto why = AtomicFile::replaceEntry(path, bytes);
    if (why)
        *error = QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(path, *why);
    return !why;
}
