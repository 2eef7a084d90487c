#pragma once
#include <QToolButton>

class QPlainTextEdit;

// The microphone beside a text field: a click starts a dictation into the field, or stops this
// button's own. Disabled while the dictation engine is not available.
class MicButton : public QToolButton {
    Q_OBJECT
public:
    MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent = nullptr);

private:
    void toggle();
    void refresh();

    QPlainTextEdit* field;
    QString help;
    QString id;
    QString base;
};
