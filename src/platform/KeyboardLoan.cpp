#include "KeyboardLoan.h"
#include "platform/Xcb.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace {
// Where X11 has the input focus now (another program's window, or "follows the pointer");
// 0 off X11.
quint32 foreignFocus()
{
    xcb_connection_t* connection = Xcb::connection();
    if (!connection)
        return 0;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!reply)
        return 0;
    return reply->focus == XCB_NONE ? quint32(XCB_INPUT_FOCUS_POINTER_ROOT) : reply->focus;
}

void focusForeign(quint32 window)
{
    xcb_connection_t* connection = Xcb::connection();
    if (!connection)
        return;
    // The window may have gone meanwhile; its error is taken here instead of reaching Qt's log.
    const xcb_void_cookie_t cookie =
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    std::free(xcb_request_check(connection, cookie));
}
}

void KeyboardLoan::lend(QWindow* window)
{
    if (!window || window == QGuiApplication::focusWindow())
        return;
    ownOwner = QGuiApplication::focusWindow();
    foreignOwner = ownOwner ? 0 : foreignFocus();
    borrower = window;
    window->requestActivate();
}

void KeyboardLoan::giveBack()
{
    if (!borrower)
        return;
    const bool stillHeld = borrower == QGuiApplication::focusWindow();
    borrower.clear();
    if (!stillHeld)
        return;
    if (ownOwner)
        ownOwner->requestActivate();
    else if (foreignOwner)
        focusForeign(foreignOwner);
}
