#pragma once
#include <QWidget>

class QPlainTextEdit;

// A multi-line editor of fixed height in a thin rounded outline, with the dictation button in
// its lower right corner and the placeholder over its top left.
class FramedEditor : public QWidget {
    Q_OBJECT
public:
    static const QString kDictationHelp;

    FramedEditor(int height, qreal fontSize, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return edit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* edit;
};
