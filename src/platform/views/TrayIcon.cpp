#include "TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QMenu* menu, QObject* parent)
    : QObject(parent)
{
    if (!available())
        return;
    icon = new QSystemTrayIcon(this);
    icon->setContextMenu(menu);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit leftClicked();
    });
}

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setImage(const QImage& image)
{
    if (!icon)
        return;
    icon->setIcon(QIcon(QPixmap::fromImage(image)));
    icon->show();
}

void TrayIcon::setToolTip(const QString& text)
{
    if (icon)
        icon->setToolTip(text);
}

QString TrayIcon::toolTip() const
{
    return icon ? icon->toolTip() : QString();
}

QPoint TrayIcon::anchor() const
{
    const QRect place = icon ? icon->geometry() : QRect();
    return place.isValid() ? place.bottomLeft() : QCursor::pos();
}
