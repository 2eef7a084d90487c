#pragma once
#include <QFrame>

// A group of content: Brand::card fill in a 12 px rounded rectangle with a 1 px outline,
// lime at 70 % when highlighted, else Brand::border. Adds no padding: set the layout's margins.
class BrandCard : public QFrame {
    Q_OBJECT
public:
    explicit BrandCard(QWidget* parent = nullptr, bool highlight = false);

    void setHighlight(bool highlight);
    bool isHighlighted() const { return highlight; }
    QColor outline() const;

    static constexpr qreal kRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight;
};
