/*
 * Writes two window-manager properties straight to the X server through XCB, and does nothing
 * without a window or connection.
 */
#include "DesktopWindowState.h"
#include "platform/Xcb.h"

#include <QWindow>

void DesktopWindowState::markAsDesktopWidget(QWindow* window)
{
    xcb_connection_t* connection = Xcb::connection();
    if (!window || !connection)
        return;
    // winId() creates the native window if there is none yet, so the properties have a target.
    const auto id = xcb_window_t(window->winId());
    // Qt adds its own states (below the others) to these when it maps the window.
    const xcb_atom_t states[] = {Xcb::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Xcb::atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, Xcb::atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, states);
    // EWMH reserves this value for "on all desktops".
    const quint32 everyDesktop = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Xcb::atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    // XCB buffers requests; this sends them now.
    xcb_flush(connection);
}
