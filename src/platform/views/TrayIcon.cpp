#include "TrayIcon.h"
#include "platform/TrayHost.h"

#include <QCursor>
#include <QDBusConnection>
#include <QMenu>
#include <QSystemTrayIcon>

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

// The bus first: Qt decides between its StatusNotifierItem and XEmbed trays when it first
// looks, so it should look only once a StatusNotifierItem host is known or none is.
bool TrayIcon::hostThere()
{
    return TrayHost::statusNotifierHost(QDBusConnection::sessionBus()) || QSystemTrayIcon::isSystemTrayAvailable();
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

QPoint TrayIcon::anchor() const
{
    const QRect place = icon ? icon->geometry() : QRect();
    return place.isValid() ? place.bottomLeft() : QCursor::pos();
}
