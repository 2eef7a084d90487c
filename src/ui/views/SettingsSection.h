#pragma once
#include <QWidget>

class QLabel;
class QVBoxLayout;

// One group of the settings form: an optional header over a card that holds the rows.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(const QString& header, QWidget* parent = nullptr);

    QVBoxLayout* rows() const { return content; }
    QString header() const;

    // A caption under a control: 11.5 px, secondary, wrapping.
    static QLabel* caption(const QString& text, QWidget* parent = nullptr);
    // A row with `title` on the left and `control` on the right.
    void addLabelled(const QString& title, QWidget* control);

private:
    QLabel* title = nullptr;
    QVBoxLayout* content;
};
