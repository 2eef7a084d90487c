#pragma once
#include <QWidget>

// The product's name as a mark: "NUBRIK 2" in heavy "Inter Tight" (the first two letters
// and the "2" in lime), optionally with "by KALMORA" below in small monospace.
class BrandWordmark : public QWidget {
    Q_OBJECT
public:
    explicit BrandWordmark(qreal size = 18, bool showBy = true, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal kLineSpacing = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont markFont() const;
    QFont byFont() const;
    qreal markSize;
    bool showBy;
};
