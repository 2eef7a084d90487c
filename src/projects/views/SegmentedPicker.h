#pragma once
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of exclusive checkable buttons, one of them chosen.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& labels, int current, QWidget* parent = nullptr);

    int current() const;
    QAbstractButton* button(int index) const;

signals:
    void picked(int index);

private:
    QButtonGroup* group;
};
