#pragma once
#include "board/StepBarModel.h"

#include <QAbstractButton>

// One chip of the build-step bar: a filled check mark when done, else an empty circle, tinted in
// the chip's colour, and its title on one line. The whole chip takes the click.
class StepChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit StepChip(QWidget* parent = nullptr);

    void setChip(const StepBarModel::Chip& chip);
    const StepBarModel::Chip& chip() const { return shown; }
    static QColor color(StepBarModel::Tone tone);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StepBarModel::Chip shown;
};
