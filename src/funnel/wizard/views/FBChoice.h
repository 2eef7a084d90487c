#pragma once
#include <QAbstractButton>

class QVariantAnimation;

// A selectable card: the caller's content with 12 padding on a rounded card. Selected: a faint
// lime fill with a lime outline; otherwise the card colour, fading to the surface colour while
// hovered. A disabled card is drawn at 55 % and takes no click. The whole rectangle takes the
// click. The card never selects itself: the caller reacts to clicked() and calls setSelected.
class FBChoice : public QAbstractButton {
    Q_OBJECT
public:
    explicit FBChoice(QWidget* content, bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    bool isHovered() const { return hover; }
    // What the card is filled with now.
    QColor fill() const;
    QWidget* content() const { return inner; }

    static constexpr int kPadding = 12;
    static constexpr qreal kRadius = 12;
    static constexpr qreal kDisabledOpacity = 0.55;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    QWidget* inner;
    bool selected;
    bool hover = false;
    // 0 plain, 1 fully hovered.
    qreal hoverShare = 0;
    QVariantAnimation* fade;
};
