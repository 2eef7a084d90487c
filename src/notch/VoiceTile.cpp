/*
 * Turns the voice app's state into one button's symbol, colour, tooltip and press action, and
 * keeps nothing between calls, so a host asks again after a state change.
 */
#include "VoiceTile.h"
#include "ui/Symbols.h"
#include "ui/Brand.h"

QString VoiceTile::symbol(const VoiceState& state)
{
    switch (state.kind) {
    case VoiceState::Kind::recording: return u"waveform"_symbol;
    case VoiceState::Kind::off: return u"mic.slash"_symbol;
    default: return u"mic.fill"_symbol;
    }
}

QColor VoiceTile::color(const VoiceState& state)
{
    switch (state.kind) {
    case VoiceState::Kind::missing:
    case VoiceState::Kind::off: return Brand::subtle;
    case VoiceState::Kind::idle: return Brand::lime;
    case VoiceState::Kind::recording: return Brand::danger;
    case VoiceState::Kind::working:
    case VoiceState::Kind::problem: return Brand::amber;
    }
    // Reached only by a kind the switch doesn't list; without a default there, compilers can warn
    // about a missing one.
    return Brand::subtle;
}

QString VoiceTile::toolTip(const VoiceState& state)
{
    return QStringLiteral("NB VOICE: %1. Klicken: Diktat starten oder beenden").arg(state.label());
}

VoiceTile::Tap VoiceTile::tap(const VoiceState& state)
{
    return state.kind == VoiceState::Kind::off ? Tap::launch : Tap::toggleDictation;
}
