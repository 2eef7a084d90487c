/*
 * Lends out Qt's own X connection, which callers must not close, and turns names into atoms over
 * it.
 */
#include "Xcb.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

xcb_connection_t* Xcb::connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Xcb::atom(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists)
{
    // Sends the request, then waits for its reply; xcb allocates replies with malloc, hence free
    // as the deleter.
    const auto cookie = xcb_intern_atom(connection, onlyIfExists, uint16_t(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
