#pragma once
#include "records/SessionState.h"

#include <QColor>
#include <QString>

// How every screen marks a live session's state: one colour and one German word per state.
namespace SessionLook {
// Lime working, amber waiting, muted idle, #5A5E64 ended.
QColor color(SessionState state);
// "Arbeitet", "Braucht deine Antwort", "Fertig", "Beendet".
QString text(SessionState state);
}
