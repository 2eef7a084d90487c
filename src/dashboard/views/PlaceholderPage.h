#pragma once
#include <QWidget>

// The page of a destination this version does not have yet: its title and a line saying so.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);

    static QString notice(const QString& title);
};
