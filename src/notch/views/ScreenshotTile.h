#pragma once
#include <QImage>
#include <QWidget>
#include <optional>

// One screenshot of the quality box in its fixed frame: the image fills the frame from the
// top, rounded corners with a thin outline; a click opens the file in the desktop's viewer.
// Draws from the shared ScreenshotCache, so a redraw decodes nothing; a plain card until the
// image is decoded.
class ScreenshotTile : public QWidget {
    Q_OBJECT
public:
    ScreenshotTile(const QString& path, QWidget* parent = nullptr);

    QString path() const { return file; }
    // The image as drawn in the frame at `scale`: nothing while it is decoded, null when the
    // file is no image.
    std::optional<QImage> image(qreal scale) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString file;
};
