#pragma once
#include <QAbstractButton>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

// The microphone beside a text field: a click starts a dictation into the field (the text it
// held plus the growing transcription), or stops this button's own. While another control's
// dictation records, the click only stops that one. While no recogniser is set up it looks
// off, and its click tells where to set one.
class MicButton : public QAbstractButton {
    Q_OBJECT
public:
    MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent = nullptr);
    MicButton(QLineEdit* field, const QString& help, QWidget* parent = nullptr);
    // For any text shown in `field`: dictation starts from what `read` gives and hands each
    // result to `write`.
    MicButton(QWidget* field, std::function<QString()> read, std::function<void(const QString&)> write,
              const QString& help, QWidget* parent = nullptr);

    // The owner id this button passes to the engine.
    const QString& ownerID() const { return id; }
    bool isMine() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void refresh();
    void fitToLook();

    QPointer<QWidget> field;
    std::function<QString()> read;
    std::function<void(const QString&)> write;
    QString help;
    QString id;
};
