#pragma once
#include <QObject>
#include <QSizeF>
#include <QVariantAnimation>

// The black face of the notch on its way between two shapes (the pill, the pill with the peek
// line, the open panel): size and corner radius move together over 0.18 s, eased out, and the
// views cross-fade with `progress`. Main thread only.
class NotchMorph : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 180;

    struct Face {
        QSizeF size;
        qreal radius = 0;
        bool operator==(const Face&) const = default;
    };

    explicit NotchMorph(QObject* parent = nullptr);

    // Heads for `face`: from where it is shown now when `animate`, else there at once. A move
    // under way keeps going and only takes the new end (the open panel's height may follow).
    void moveTo(const Face& face, bool animate);
    Face shown() const;
    Face target() const { return to; }
    // Eased: 0 as it sets out, 1 once it has arrived.
    qreal progress() const;
    bool moving() const { return animation.state() == QAbstractAnimation::Running; }
    QEasingCurve easing() const { return animation.easingCurve(); }

signals:
    // Each frame of a move, and its end.
    void moved();

private:
    Face from;
    Face to;
    QVariantAnimation animation;
};
