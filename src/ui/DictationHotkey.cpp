/*
 * Turns single key events into decisions to begin, stop or swallow, and holds the app-wide reach
 * of the key with the settings text for it. decide() keeps no state: the caller passes in whether
 * the hotkey is held and carries out the answer. Only a press is tested for exact modifiers; a
 * release counts by its key alone, since the modifiers may be let go first.
 */
#include "DictationHotkey.h"
#include "core/AppEvents.h"

namespace {
// X11 modifier state bits.
constexpr quint32 kShift = 1 << 0;
constexpr quint32 kLock = 1 << 1;
constexpr quint32 kControl = 1 << 2;
constexpr quint32 kMod1 = 1 << 3;  // Alt
constexpr quint32 kMod2 = 1 << 4;  // Num Lock
constexpr quint32 kMod3 = 1 << 5;
constexpr quint32 kMod4 = 1 << 6;  // Super
constexpr quint32 kMod5 = 1 << 7;  // AltGr (ISO level 3)
constexpr quint32 kModifierBits = kShift | kLock | kControl | kMod1 | kMod2 | kMod3 | kMod4 | kMod5;

DictationHotkey::Reach current = DictationHotkey::Reach::none;
}

bool DictationHotkey::exactlyCtrlAlt(Qt::KeyboardModifiers modifiers, quint32 nativeModifiers)
{
    // Control, Mod1 and Num Lock are 4 + 8 + 16 = 28; without Num Lock 12 remains, which matches.
    // Shift would make it 13 and fail.
    if (nativeModifiers != 0)
        return (nativeModifiers & kModifierBits & ~kMod2) == (kControl | kMod1);
    return (modifiers & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::AltModifier);
}

DictationHotkey::Decision DictationHotkey::decide(const KeyEvent& event, bool holding)
{
    Decision decision;
    if (event.press) {
        if (event.key == Qt::Key_Space && exactlyCtrlAlt(event.modifiers, event.nativeModifiers)) {
            decision.swallow = true;
            // Repeats of the held key are swallowed without beginning again, so they type no
            // blanks into the app.
            decision.begin = !event.autoRepeat && !holding;
        }
        return decision;
    }
    if (event.key == Qt::Key_Space && holding) {
        decision.swallow = true;
        // A held key can send auto-repeat releases; they are swallowed, but only the real one
        // stops.
        decision.stop = !event.autoRepeat;
    } else if ((event.key == Qt::Key_Alt || event.key == Qt::Key_Meta || event.key == Qt::Key_Control) && holding
               && !event.autoRepeat) {
        // Not swallowed, so the app still learns that the modifier is up.
        decision.stop = true;
    }
    return decision;
}

QString DictationHotkey::insertion(const QString& content, const QString& spoken)
{
    // U+2029 is the paragraph separator, which Qt's text cursors return in place of a newline.
    const bool separated = content.isEmpty() || content.back() == QLatin1Char(' ') || content.back() == QLatin1Char('\n')
                           || content.back() == QLatin1Char('\r') || content.back() == QChar(0x2029);
    return separated ? spoken : QLatin1Char(' ') + spoken;
}

void DictationHotkey::setReach(Reach reach)
{
    if (reach == current)
        return;
    current = reach;
    Q_EMIT AppEvents::shared().dictationKeyChanged();
}

DictationHotkey::Reach DictationHotkey::reach()
{
    return current;
}

QString DictationHotkey::statusText()
{
    switch (current) {
    case Reach::taken:
        return kKeyName + QStringLiteral(" ist auf diesem Rechner schon belegt.");
    case Reach::notX11:
        return kKeyName + QStringLiteral(" geht nur unter X11.");
    case Reach::none:
    case Reach::grabbed:
        break;
    }
    return {};
}
