#pragma once
#include <QFrame>

class QPainter;

// A group of content: Brand::card fill in a 12 px rounded rectangle with a 1 px outline,
// lime at 70 % when highlighted, else Brand::border. Adds no padding: set the layout's margins.
class BrandCard : public QFrame {
    Q_OBJECT
public:
    explicit BrandCard(QWidget* parent = nullptr, bool highlight = false);

    void setHighlight(bool highlight);
    bool isHighlighted() const { return highlight; }
    QColor outline() const;
    // The card drawn into `box` (its outline on the edge), for views that paint themselves.
    static void paint(QPainter& painter, const QRectF& box, bool highlight);

    static constexpr qreal kRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight;
};
