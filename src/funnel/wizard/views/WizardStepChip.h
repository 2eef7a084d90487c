#pragma once
#include "funnel/wizard/BuilderNav.h"

#include <QAbstractButton>

// One of the builder's six step chips: a thin bar, lime for steps reached, over "n · Titel",
// bold for the current step. The whole chip takes the click.
class WizardStepChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit WizardStepChip(QWidget* parent = nullptr);

    void setChip(const BuilderNav::Chip& chip);
    const BuilderNav::Chip& chip() const { return shown; }
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    BuilderNav::Chip shown;
};
