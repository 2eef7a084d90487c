#pragma once
#include <QImage>
#include <QObject>

class QMenu;
class QSystemTrayIcon;

// Nubrik's icon in the desktop's tray. A right click shows the menu; a left click reports
// leftClicked(). Desktops without a tray (and the offscreen platform) get no icon at all;
// the app runs on regardless.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QMenu* menu, QObject* parent = nullptr);

    // Whether the desktop shows tray icons right now.
    static bool available();

    void setImage(const QImage& image);
    void setToolTip(const QString& text);
    QString toolTip() const;
    // The icon's place on screen, else the cursor's; for popups that belong to the icon.
    QPoint anchor() const;

signals:
    void leftClicked();

private:
    QSystemTrayIcon* icon = nullptr;
};
