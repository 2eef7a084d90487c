#pragma once
#include "ui/views/BrandPrimaryButton.h"
#include "ui/Symbols.h"

// A primary button whose symbol follows its text, for forward actions ("Weiter" →).
class TrailingIconButton : public BrandPrimaryButton {
    Q_OBJECT
public:
    explicit TrailingIconButton(const QString& text, const QString& symbol = u"arrow.right"_symbol,
                                QWidget* parent = nullptr);

    QString symbol() const { return symbolName; }

protected:
    QSizeF labelSize() const override;
    void paintLabel(QPainter& painter, const QRectF& box) const override;

private:
    QString symbolName;
};
