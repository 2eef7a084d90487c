#include "TrayIcon.h"
#include "platform/TrayHost.h"
#include "platform/Xcb.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QMenu>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <memory>

TrayIcon::TrayIcon(QMenu* menu, QObject* parent)
    : QObject(parent), menu(menu), host(new TrayHost(hostThere, QDBusConnection::sessionBus(), this))
{
    connect(host, &TrayHost::found, this, &TrayIcon::show);
    connect(host, &TrayHost::missing, this, &TrayIcon::hostMissing);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::start()
{
    host->start();
}

// Asked of the bus and the X server, never of Qt: Qt settles on its StatusNotifierItem or its
// XEmbed tray the first time it looks and keeps that for the process, so it looks only once a
// host is there.
bool TrayIcon::hostThere()
{
    return TrayHost::statusNotifierHost(QDBusConnection::sessionBus()) || xembedTray();
}

// Whether a tray owns the XEmbed system tray selection of the display's screen.
bool TrayIcon::xembedTray()
{
    xcb_connection_t* connection = Xcb::connection();
    if (!connection)
        return false;
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype dot = display.lastIndexOf(QLatin1Char('.'));
    const int screen = dot > display.lastIndexOf(QLatin1Char(':')) ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    const xcb_atom_t selection = Xcb::atom(connection, name, true);
    if (selection == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

void TrayIcon::show()
{
    icon = new QSystemTrayIcon(image, this);
    icon->setToolTip(tip);
    icon->setContextMenu(menu);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit leftClicked();
    });
    icon->show();
}

void TrayIcon::setIcon(const QIcon& image)
{
    this->image = image;
    if (icon)
        icon->setIcon(image);
}

void TrayIcon::setToolTip(const QString& text)
{
    tip = text;
    if (icon)
        icon->setToolTip(text);
}

QRect TrayIcon::anchor() const
{
    const QRect place = icon ? icon->geometry() : QRect();
    return place.isValid() && !place.isEmpty() ? place : QRect(QCursor::pos(), QSize(1, 1));
}
