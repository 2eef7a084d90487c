#pragma once
#include <QImage>
#include <QString>
#include <optional>

// Images of the wizard's file fields (logo upload, portrait), decoded once per file state:
// an entry is keyed by path, size and modification time, so a replaced or removed file
// shows at the next look-up and a repaint never decodes. Main thread.
namespace ImageCache {
// The file decoded by QImageReader to fit `height` pixels (a larger raster shrinks, a
// vector image is drawn at that height); nothing when it is missing or does not decode.
std::optional<QImage> load(const QString& path, int height);
// Forgets every entry (tests).
void clear();
}
