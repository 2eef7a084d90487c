#pragma once
#include <QString>

class QImage;

// The diagnostic modes' pictures: encoded as PNG and written all or nothing; a link in the
// picture's place is replaced, its target stays as it is.
namespace PngFile {
// False, with the reason in German in `error`, when the image cannot be encoded or written.
bool write(const QString& path, const QImage& image, QString* error);
}
