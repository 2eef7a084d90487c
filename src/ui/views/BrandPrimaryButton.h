#pragma once
#include <QPushButton>

class QPainter;

// The primary action of a view: dark bold text on a lime rounded fill; 80 % fill while
// pressed, the whole button at 45 % when disabled; a dotted edge while focused from the
// keyboard. Compact for dense rows.
class BrandPrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit BrandPrimaryButton(const QString& text, QWidget* parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return compact; }

    // The measures of each size, in device-independent pixels.
    struct Metrics {
        qreal fontSize;
        qreal padX;
        qreal padY;
        qreal radius;
    };
    Metrics metrics() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The label inside the padding; a button with more than its text draws it here.
    virtual QSizeF labelSize() const;
    virtual void paintLabel(QPainter& painter, const QRectF& box) const;

private:
    QFont labelFont() const;
    bool compact = false;
};
