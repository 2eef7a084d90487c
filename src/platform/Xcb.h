#pragma once
#include <QByteArray>
#include <xcb/xcb.h>

// The X server connection of the running Qt application, for the few window-manager questions
// and hints Qt has no call for. Each call is a short X11 round trip; off X11 nothing happens.
namespace Xcb {
// The application's connection, or nullptr unless it runs on the xcb platform (the offscreen
// platform may keep an X11 connection for its GL, but has no such windows).
xcb_connection_t* connection();
// The atom called `name`; XCB_ATOM_NONE when the server does not answer, or, with
// `onlyIfExists`, when no client has made that atom yet.
xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists = false);
}
