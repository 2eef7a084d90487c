/*
 * Turns raw X11 key events for one grabbed combination into press, repeat and release signals.
 * grab() looks up the keycodes and stores them; the event filter matches events against those
 * lists, and release() ungrabs by the same list. A release of Space is not reported at once: it
 * waits in a single-shot timer, and a press that arrives first cancels it.
 */
#include "HotkeyGrab.h"
#include "Xcb.h"

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace {
constexpr xcb_keysym_t kSpace = 0x0020;
constexpr xcb_keysym_t kModifierKeys[] = {0xffe3, 0xffe4, 0xffe9, 0xffea};  // Control and Alt, left and right
constexpr quint16 kCombination = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr quint16 kNumLock = XCB_MOD_MASK_2;

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A keysym can sit on several keys, so this gives a list; it is empty when no key carries the
// keysym. The array from xcb is allocated for the caller and ends with XCB_NO_SYMBOL.
QList<quint8> keycodes(xcb_key_symbols_t* symbols, xcb_keysym_t keysym)
{
    QList<quint8> codes;
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> found(xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
    for (const xcb_keycode_t* code = found.get(); code && *code != XCB_NO_SYMBOL; ++code)
        codes.append(*code);
    return codes;
}

// One passive grab; false when the server refuses it.
bool grabOne(xcb_connection_t* connection, xcb_window_t root, quint8 code, quint16 modifiers)
{
    // The checked request keeps a refusal out of the event queue, and xcb_request_check waits for
    // the server's answer.
    const auto cookie = xcb_grab_key_checked(connection, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie), &std::free);
    return !error;
}
}

HotkeyGrab::HotkeyGrab(QObject* parent) : QObject(parent)
{
    pendingRelease.setSingleShot(true);
    pendingRelease.setInterval(kRepeatPairMs);
    connect(&pendingRelease, &QTimer::timeout, this, &HotkeyGrab::deliverRelease);
}

HotkeyGrab::~HotkeyGrab()
{
    release();
}

HotkeyGrab::Result HotkeyGrab::grab()
{
    if (grabbed)
        return Result::grabbed;
    xcb_connection_t* connection = Xcb::connection();
    if (!connection)
        return Result::notX11;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection),
                                                                              &xcb_key_symbols_free);
    if (!symbols)
        return Result::notX11;
    spaceCodes = keycodes(symbols.get(), kSpace);
    modifierCodes.clear();
    for (const xcb_keysym_t modifier : kModifierKeys)
        modifierCodes += keycodes(symbols.get(), modifier);
    const xcb_window_t root = rootWindow(connection);
    // Without a keycode for Space nothing can be grabbed, which ends as `taken`.
    bool all = !spaceCodes.isEmpty();
    // A passive grab matches the modifier state exactly, so Num Lock needs a grab of its own.
    for (const quint8 code : spaceCodes)
        all = all && grabOne(connection, root, code, kCombination) && grabOne(connection, root, code, kCombination | kNumLock);
    // Set before the check because release() returns early otherwise, and a partial grab would
    // stay on the server.
    grabbed = true;
    if (!all) {
        release();
        return Result::taken;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    return Result::grabbed;
}

void HotkeyGrab::release()
{
    if (!grabbed)
        return;
    grabbed = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = Xcb::connection()) {
        const xcb_window_t root = rootWindow(connection);
        for (const quint8 code : spaceCodes) {
            xcb_ungrab_key(connection, code, root, kCombination);
            xcb_ungrab_key(connection, code, root, kCombination | kNumLock);
        }
        // Ungrabbing waits for no reply, so the requests could linger in the output buffer without
        // this.
        xcb_flush(connection);
    }
}

bool HotkeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; the type is in the rest.
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    xcb_connection_t* connection = Xcb::connection();
    // Grabbed keys are reported on the root window; typing in the application's own windows passes
    // through.
    if (!connection || key->event != rootWindow(connection))
        return false;
    if (spaceCodes.contains(key->detail)) {
        if (type == XCB_KEY_PRESS) {
            // The press of a release-press pair with one timestamp is the server repeating.
            const bool repeat = (pendingRelease.isActive() && key->time == pendingTime) || down;
            // A release at time 5000 starts the timer; a press also stamped 5000 stops it, so
            // listeners get a repeat and no spaceReleased.
            pendingRelease.stop();
            down = true;
            Q_EMIT spacePressed(key->state, repeat);
        } else {
            pendingTime = key->time;
            pendingState = key->state;
            pendingRelease.start();
        }
        return true;
    }
    if (type == XCB_KEY_RELEASE && modifierCodes.contains(key->detail))
        Q_EMIT modifierReleased();
    // Modifier events are only observed, so Qt still handles them.
    return false;
}

void HotkeyGrab::deliverRelease()
{
    // Until this runs, `down` makes each further press a repeat.
    down = false;
    Q_EMIT spaceReleased(pendingState);
}
