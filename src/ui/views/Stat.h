#pragma once
#include <QWidget>

class QLabel;

// A small statistics tile: a title over its value.
class Stat : public QWidget {
    Q_OBJECT
public:
    Stat(const QString& title, const QString& value, QWidget* parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString& value);

private:
    QLabel* titleLabel;
    QLabel* valueLabel;
};
