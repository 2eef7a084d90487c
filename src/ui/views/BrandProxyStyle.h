#pragma once
#include <QProxyStyle>

// The app's widget style: Fusion with the brand's secondary buttons (a rounded, faintly lit
// fill with a hairline edge, lime edge when checked), check boxes whose empty box keeps a
// clearly visible edge on the dark pages (lime with a dark tick when on), and focus marks that show only when
// the focus came from the keyboard; sliders, spin boxes and choice boxes on a scrolling page
// leave the wheel to the page until they are focused (WheelGuard).
class BrandProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 8;
    // Room between a secondary button's edge and its label, on each side.
    static constexpr int kPadX = 12;

    BrandProxyStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

private:
    void drawSecondaryPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    static void drawCheckBox(const QStyleOption* option, QPainter* painter);
};
