#pragma once
#include <QString>

class QMessageBox;

// What a dictation start says when it cannot begin: no recogniser is set (with the way to the
// setting) or the system offers no microphone. Opened without waiting; one at a time. Its
// window is titled with the app's name, so the window manager never cuts the message short.
namespace DictationAlert {
enum class Kind { recognizer, microphone };

inline const QString kRecognizerTitle = QStringLiteral("Kein Spracherkenner eingestellt");
inline const QString kRecognizerText = QStringLiteral(
    "Zum Einsprechen braucht NUBRIK ein Spracherkennungs-Programm auf diesem Rechner. Trage es unter "
    "Einstellungen → Diktat ein.");
inline const QString kSettingsButton = QStringLiteral("Einstellungen öffnen");
inline const QString kMicrophoneTitle = QStringLiteral("Kein Zugriff aufs Mikrofon");
inline const QString kMicrophoneText = QStringLiteral(
    "Damit du Aufträge einsprechen kannst, braucht NUBRIK ein Mikrofon. Schließe eines an oder gib es in den "
    "Einstellungen des Systems frei.");

// Shows the alert whenever the dictation engine finds no recogniser or no microphone.
void install();
// Opens the alert of `kind` (or brings the open one forward); returns it.
QMessageBox* show(Kind kind);
}
