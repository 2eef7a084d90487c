#pragma once
#include <QWidget>

// The persona's round portrait, "NB" on lime when the portrait image is missing, with a lime
// ring or a quiet outline; in grey where it should not draw the eye.
class PersonaAvatar : public QWidget {
    Q_OBJECT
public:
    PersonaAvatar(qreal size, bool ring, QWidget* parent = nullptr);

    void setGrey(bool grey);

    // Draws the portrait into `box` (a square); views that paint themselves use it directly.
    static void paint(QPainter& painter, const QRectF& box, bool ring, bool grey = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ring;
    bool grey = false;
};
