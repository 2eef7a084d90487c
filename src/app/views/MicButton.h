#pragma once
#include <QToolButton>
#include <functional>

class QPlainTextEdit;

// The microphone beside a text field: a click starts a dictation into the field, or stops this
// button's own. Disabled while the dictation engine is not available.
class MicButton : public QToolButton {
    Q_OBJECT
public:
    MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent = nullptr);
    // For any text: dictation appends to what `get` gives and hands the result to `set`.
    MicButton(std::function<QString()> get, std::function<void(const QString&)> set, const QString& help,
              QWidget* parent = nullptr);

private:
    void toggle();
    void refresh();

    std::function<QString()> get;
    std::function<void(const QString&)> set;
    QString help;
    QString id;
    QString base;
};
