#include "WindowActivation.h"
#include "platform/ProcessTable.h"
#include "platform/Xcb.h"

#include <QList>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {
struct Window {
    xcb_window_t id = XCB_WINDOW_NONE;
    qint64 pid = 0;
    QString title;
};

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type)
{
    return xcb_get_property(connection, false, window, name, type, 0, 1024);
}

PropertyReply reply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The window manager's list of top-level windows with each one's process and title. Every
// window's questions go out before the first answer is read: one wait on the X server, not two
// per window, on the main thread.
QList<Window> managedWindows(xcb_connection_t* connection)
{
    const xcb_atom_t pidAtom = Xcb::atom(connection, "_NET_WM_PID");
    const xcb_atom_t nameAtom = Xcb::atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Xcb::atom(connection, "UTF8_STRING");
    const PropertyReply list =
        reply(connection, askProperty(connection, rootWindow(connection), Xcb::atom(connection, "_NET_CLIENT_LIST"),
                                      XCB_ATOM_WINDOW));
    QList<Window> windows;
    if (!list || list->format != 32)
        return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    QList<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    for (int i = 0; i < count; ++i)
        asked.append({askProperty(connection, ids[i], pidAtom, XCB_ATOM_CARDINAL),
                      askProperty(connection, ids[i], nameAtom, utf8)});
    for (int i = 0; i < count; ++i) {
        Window window{ids[i], 0, {}};
        if (const PropertyReply pid = reply(connection, asked[i].first);
            pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            window.pid = *static_cast<const quint32*>(xcb_get_property_value(pid.get()));
        if (const PropertyReply name = reply(connection, asked[i].second); name)
            window.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                             xcb_get_property_value_length(name.get()));
        windows.append(window);
    }
    return windows;
}

std::optional<xcb_window_t> titled(const QList<Window>& windows, const QString& titlePrefix)
{
    for (const Window& window : windows)
        if (window.title.startsWith(titlePrefix))
            return window.id;
    return std::nullopt;
}

// The window of the nearest ancestor of the process that has windows; among several, the titled
// one. A terminal program that names no process for its windows is known by the title alone.
std::optional<xcb_window_t> terminalWindow(const QList<Window>& windows, qint64 pid, const QString& titlePrefix)
{
    for (const qint64 ancestor : ProcessTable::ancestry(pid)) {
        QList<Window> own;
        for (const Window& window : windows)
            if (window.pid == ancestor)
                own.append(window);
        if (own.size() == 1)
            return own.first().id;
        if (!own.isEmpty())
            return titled(own, titlePrefix);
    }
    QList<Window> unnamed;
    for (const Window& window : windows)
        if (window.pid == 0)
            unnamed.append(window);
    return titled(unnamed, titlePrefix);
}

// Source 2: asked for by the user through a pager or taskbar, which window managers honour
// without their focus-stealing guard; an iconic window is restored.
void requestActivation(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Xcb::atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, false, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}
}

bool WindowActivation::activateTerminalOf(qint64 pid, const QString& titlePrefix)
{
    xcb_connection_t* connection = Xcb::connection();
    if (!connection)
        return false;
    const auto window = terminalWindow(managedWindows(connection), pid, titlePrefix);
    if (window)
        requestActivation(connection, *window);
    return window.has_value();
}
