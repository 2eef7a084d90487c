#pragma once
#include <QWidget>
#include <optional>

class QLabel;
class QPlainTextEdit;
class MicButton;

// A multi-line answer box of fixed height on a rounded card, with the microphone in its
// bottom-trailing corner and an optional placeholder that keeps clear of it. Return inserts
// a line break; every keystroke is reported. Text from outside never rewrites the editor while
// it has focus.
class AnswerEditor : public QWidget {
    Q_OBJECT
public:
    explicit AnswerEditor(int height, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return edit; }
    MicButton* mic() const { return micButton; }
    QLabel* placeholderLabel() const { return placeholder; }
    void setPlaceholder(const QString& text);
    // Shows `text`; while the editor has focus it waits until the focus leaves.
    void setText(const QString& text);

    static constexpr int kMicInset = 6;
    // Kept free on the trailing side of the placeholder for the microphone.
    static constexpr int kMicRoom = 30;

signals:
    void edited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void display(const QString& text);
    void refreshPlaceholder();

    QPlainTextEdit* edit;
    MicButton* micButton;
    QLabel* placeholder;
    bool updating = false;
    std::optional<QString> waiting;
};
