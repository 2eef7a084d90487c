#pragma once
#include <QWidget>

class QLabel;

// The persona page's portrait, 230 × 288 with round corners and an outline (a plain card when
// the image is missing), with the press badge overhanging its bottom right corner when the
// badge image loads. With the badge the widget is larger than the portrait by the badge's
// overhang and shadow (overhang()), so its page spaces it by the portrait's edge.
class PersonaPortrait : public QWidget {
    Q_OBJECT
public:
    explicit PersonaPortrait(QWidget* parent = nullptr);

    static constexpr int kWidth = 230;
    static constexpr int kHeight = 288;
    static constexpr int kBadgeWidth = 58;
    static constexpr int kBadgeShift = 14;
    // The room right of and below the portrait: the badge's shift and its shadow.
    static constexpr int kOverhang = kBadgeShift + 12;

    // The press badge, or null when its image did not load.
    QLabel* badge() const { return press; }
    // How far the widget reaches beyond the portrait to the right and below.
    int overhang() const { return press ? kOverhang : 0; }
    bool hasPhoto() const { return !photo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage photo;
    QLabel* press = nullptr;
};
