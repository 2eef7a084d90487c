#pragma once
#include <QString>

class QMessageBox;

// "Kein Zugriff aufs Mikrofon": shown when a dictation starts and the system offers no
// microphone. Opened without waiting; one at a time.
namespace MicrophoneAlert {
inline const QString kTitle = QStringLiteral("Kein Zugriff aufs Mikrofon");
inline const QString kText = QStringLiteral(
    "Damit du Aufträge einsprechen kannst, braucht NUBRIK ein Mikrofon. Schließe eines an oder gib es in den "
    "Einstellungen des Systems frei.");
// Shows the alert whenever the dictation engine finds no microphone.
void install();
// Opens the alert (or brings the open one forward); returns it.
QMessageBox* show();
}
