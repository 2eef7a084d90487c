#pragma once
#include <QWidget>

class QPlainTextEdit;

// A multi-line prompt field with the microphone in its bottom-right corner.
class PromptEditor : public QWidget {
    Q_OBJECT
public:
    PromptEditor(int height, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return edit; }
    QString text() const;
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* edit;
    QWidget* mic;
};
