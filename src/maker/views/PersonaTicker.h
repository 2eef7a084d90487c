#pragma once
#include <QWidget>

// The strip at the foot of the notch panel where the persona's running line goes. For now an
// empty strip of its full height, so the panel keeps its size.
class PersonaTicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 28;

    explicit PersonaTicker(QWidget* parent = nullptr);
};
