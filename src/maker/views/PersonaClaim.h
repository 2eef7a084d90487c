#pragma once
#include <QLabel>

// The two-colour claim line "100 % KI. 0 % KI-Slop." in bold at `size` points.
class PersonaClaim : public QLabel {
    Q_OBJECT
public:
    explicit PersonaClaim(qreal size, QWidget* parent = nullptr);
};
