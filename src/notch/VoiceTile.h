#pragma once
#include "ui/VoiceState.h"

#include <QColor>
#include <QString>

// The rules of the one-symbol button for the voice app NB VOICE.
namespace VoiceTile {
// "waveform" while recording, "mic.slash" when the app is closed, else "mic.fill".
QString symbol(const VoiceState& state);
// Subtle when missing or closed, lime when ready, danger while recording, amber when busy or in trouble.
QColor color(const VoiceState& state);
// "NB VOICE: <state>. Klicken: Diktat starten oder beenden"
QString toolTip(const VoiceState& state);
// A press launches a closed app; otherwise it toggles the dictation there.
enum class Tap { toggleDictation, launch };
Tap tap(const VoiceState& state);
}
