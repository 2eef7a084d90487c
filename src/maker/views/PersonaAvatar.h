#pragma once
#include <QWidget>

// The persona's round portrait, "NB" on lime when the portrait image is missing, with a lime
// ring or a quiet outline.
class PersonaAvatar : public QWidget {
    Q_OBJECT
public:
    PersonaAvatar(qreal size, bool ring, QWidget* parent = nullptr);

    // Draws the portrait into `box` (a square); views that paint themselves use it directly.
    static void paint(QPainter& painter, const QRectF& box, bool ring);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ring;
};
