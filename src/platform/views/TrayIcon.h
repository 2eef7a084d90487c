#pragma once
#include <QIcon>
#include <QObject>

class QMenu;
class QSystemTrayIcon;
class TrayHost;

// Nubrik's icon in the desktop's tray. A right click shows the menu; a left click reports
// leftClicked(). The icon appears as soon as a tray host is there (a StatusNotifierItem host
// or an XEmbed tray), also one that starts after Nubrik; until then the app runs on without it
// and reports hostMissing() once. Call start() once the icon and menu are set.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QMenu* menu, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Starts the watch for a tray host on the session bus and the X server.
    void start();
    // Whether the icon is in a tray now.
    bool isShown() const { return icon != nullptr; }

    void setIcon(const QIcon& image);
    void setToolTip(const QString& text);
    QString toolTip() const { return tip; }
    // The icon's place on screen, else a point at the cursor (some trays never tell); for
    // popups that belong to the icon.
    QRect anchor() const;

signals:
    void leftClicked();
    // The first look found no tray host; the icon follows when one comes.
    void hostMissing();

private:
    void show();
    static bool hostThere();
    static bool xembedTray();

    QMenu* menu;
    TrayHost* host;
    QSystemTrayIcon* icon = nullptr;
    QIcon image;
    QString tip;
};
