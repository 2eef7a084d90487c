#pragma once
#include "ui/views/BrandPrimaryButton.h"

// The persona page's "Frage per WhatsApp an Jorin": a primary button with the chat symbol
// before its text that opens a WhatsApp chat with the maker, prefilled with the greeting.
class PersonaChatButton : public BrandPrimaryButton {
    Q_OBJECT
public:
    explicit PersonaChatButton(QWidget* parent = nullptr);

protected:
    QSizeF labelSize() const override;
    void paintLabel(QPainter& painter, const QRectF& box) const override;

private:
    qreal symbolSize() const;
};
