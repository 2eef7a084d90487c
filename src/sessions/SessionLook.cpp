/*
 * Maps a session state to its colour and German word in two switches without a default, so
 * compilers that warn about unhandled enum values point to both when a state is added.
 */
#include "SessionLook.h"
#include "ui/Brand.h"

QColor SessionLook::color(SessionState state)
{
    switch (state) {
    case SessionState::working: return Brand::lime;
    case SessionState::waiting: return Brand::amber;
    case SessionState::idle: return Brand::muted;
    case SessionState::ended: return QColor(0x5A, 0x5E, 0x64);
    }
    // Only for a value outside the enum's cases.
    return Brand::muted;
}

QString SessionLook::text(SessionState state)
{
    switch (state) {
    case SessionState::working: return QStringLiteral("Arbeitet");
    case SessionState::waiting: return QStringLiteral("Braucht deine Antwort");
    case SessionState::idle: return QStringLiteral("Fertig");
    case SessionState::ended: return QStringLiteral("Beendet");
    }
    return {};
}
