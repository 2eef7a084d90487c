#pragma once
#include <QToolButton>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

// The microphone beside a text field: a click starts a dictation into the field, or stops this
// button's own. Disabled while the dictation engine is not available.
class MicButton : public QToolButton {
    Q_OBJECT
public:
    MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent = nullptr);
    MicButton(QLineEdit* field, const QString& help, QWidget* parent = nullptr);

private:
    MicButton(std::function<QString()> read, std::function<void(const QString&)> write, const QString& help,
              QWidget* parent);
    void toggle();
    void refresh();

    std::function<QString()> read;
    std::function<void(const QString&)> write;
    QString help;
    QString id;
    QString base;
};
