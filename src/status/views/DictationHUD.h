#pragma once
#include <QWidget>

// The push-to-talk overlay: a floating strip at the bottom of the screen with the level meter,
// "Ich höre zu …" or "Wird erkannt …" and the text recognised so far. It never takes the focus,
// so the text still goes where the user was typing.
class DictationHUD : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 64;
    static constexpr int kAboveBottom = 80;

    explicit DictationHUD(QWidget* parent = nullptr);

    // Centred 80 above the bottom of the primary screen's free area, shown without activation.
    void present();
    // The status line: listening while recording, recognising once released.
    static QString statusLine(bool recording);
    // The text line: the partial text, or the hint while there is none.
    static QString textLine(const QString& partial);

protected:
    void paintEvent(QPaintEvent* event) override;
};
