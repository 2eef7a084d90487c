/*
 * Maps a VoiceState to an icon and tooltip, and a click to one of two signals; launching and
 * toggling are left to whoever receives them.
 */
#include "NotchVoice.h"
#include "ui/Symbols.h"
#include "notch/VoiceTile.h"

namespace {
constexpr qreal kSymbol = 14;
}

NotchVoice::NotchVoice(const VoiceState& state, QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("notchVoice"));
    setAutoRaise(true);
    setIconSize(QSize(int(kSymbol), int(kSymbol)));
    connect(this, &QToolButton::clicked, this, [this] {
        // `this->state` is the member at the time of the click; plain `state` would name the
        // constructor's parameter.
        if (VoiceTile::tap(this->state) == VoiceTile::Tap::launch)
            emit launchRequested();
        else
            emit toggleRequested();
    });
    setState(state);
}

void NotchVoice::setState(const VoiceState& value)
{
    state = value;
    setIcon(Symbols::icon(VoiceTile::symbol(state), kSymbol, VoiceTile::color(state)));
    setToolTip(VoiceTile::toolTip(state));
}
