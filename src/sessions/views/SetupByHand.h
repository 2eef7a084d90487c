#pragma once
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Under a setup step whose button found no terminal program: says so and offers the line to
// run in a terminal of the user's choice, in a read-only field and through "Kopieren".
class SetupByHand : public QWidget {
    Q_OBJECT
public:
    explicit SetupByHand(QWidget* parent = nullptr);

    // Shows `command`, or hides the box when there is none.
    void setCommand(const std::optional<QString>& command);

    QLineEdit* field() const { return line; }
    QPushButton* copyButton() const { return copy; }

private:
    QLabel* text;
    QLineEdit* line;
    QPushButton* copy;
};
