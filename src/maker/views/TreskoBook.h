#pragma once
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

// The small drawn cover of the guide, turned away by 18° and towards the viewer (4°) while
// the banner is hovered, over a lime glow. The flat cover and the blurred glow are drawn once
// per width and hover state; the turn is a perspective rotation about the y axis.
class TreskoBook : public QWidget {
    Q_OBJECT
public:
    explicit TreskoBook(qreal width, QWidget* parent = nullptr);

    // Animates the turn and the glow over 0.35 s.
    void setHover(bool hover);
    bool hover() const { return hovered; }
    // The turn now, in degrees (-18 at rest, -4 hovered).
    qreal angle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& cover();
    const QPixmap& glow(bool hover);

    qreal w;
    bool hovered = false;
    QVariantAnimation progress; // 0 at rest, 1 hovered
    QPixmap coverCache;
    QPixmap glowCache[2];
};
