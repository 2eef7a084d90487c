#pragma once
#include "ui/VoiceState.h"

#include <QToolButton>

// The one-symbol button of the voice app NB VOICE: shows its state and, pressed, launches the
// closed app or toggles a dictation there. The host shows it only while the app's tool exists.
class NotchVoice : public QToolButton {
    Q_OBJECT
public:
    explicit NotchVoice(const VoiceState& state, QWidget* parent = nullptr);

    void setState(const VoiceState& state);

signals:
    void launchRequested();
    void toggleRequested();

private:
    VoiceState state;
};
