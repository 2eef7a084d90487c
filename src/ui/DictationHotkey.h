#pragma once
#include <QString>
#include <Qt>

// The rules of push-to-talk on Ctrl+Alt+Space: which key events begin or stop the hotkey's
// dictation and which reach the app, how its text joins a field, and what the settings page
// says about the key. The event filter and the X11 grab in the views follow these rules.
// Not Alt+Space: GNOME, KDE Plasma (KRunner), Xfce and openbox bind it by default, while
// their default bindings leave Ctrl+Alt+Space free.
namespace DictationHotkey {

// How the key reaches Nubrik beyond its own windows.
enum class Reach {
    none,      // no recogniser set: no hotkey at all
    grabbed,   // also while other programs are focused (X11 grab)
    taken,     // the X server refused the grab: another program holds the combination
    notX11,    // no X11: only inside Nubrik's windows
};

struct KeyEvent {
    bool press = true;
    int key = 0;                                        // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;   // Qt's view of the modifiers
    quint32 nativeModifiers = 0;                        // X11 state mask; 0 when unknown
    bool autoRepeat = false;
};

struct Decision {
    bool begin = false;     // begin the hotkey's dictation
    bool stop = false;      // stop it
    bool swallow = false;   // the event does not reach the app
};

// The combination's name wherever the app shows it.
inline const QString kKeyName = QStringLiteral("Strg+Alt+Leertaste");

// Exactly Ctrl and Alt: with the X11 state, Control and Mod1 alone (Shift, Caps Lock, AltGr
// and Super unset, Num Lock ignored); without it, Qt's Ctrl and Alt alone.
bool exactlyCtrlAlt(Qt::KeyboardModifiers modifiers, quint32 nativeModifiers);
// What the event does while the hotkey is `holding` (held, its dictation begun).
Decision decide(const KeyEvent& event, bool holding);
// The text inserted for `spoken` into a field whose whole content is `content`: a blank first
// unless the content is empty or ends with a blank or line break.
QString insertion(const QString& content, const QString& spoken);

// Set by whoever installs the key; read by the settings page, which hears of every change at
// once through AppEvents::dictationKeyChanged.
void setReach(Reach reach);
Reach reach();
// The settings page's line about the key: why it works only inside Nubrik, or empty.
QString statusText();

}
