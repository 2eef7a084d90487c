#pragma once
#include "widget/WidgetFeed.h"
#include "platform/LauncherCount.h"
#include "platform/UnixSignals.h"
#include "sessions/HookServer.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class NotchController;
class QMenu;
class StatusController;
class TrayIcon;

// The running app: owns the hook server and the tray presence, runs the launch sequence and
// ends the app in order. Every way to quit (the tray's "NUBRIK beenden", Ctrl+Q,
// SIGTERM/SIGINT) goes through requestQuit(); replies already handed to the hook server
// still reach their agents when the delegate is destroyed.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Opens the hook server with the store behind it, before the screens are built; the
    // reason when the port cannot be opened. Requests are handled once the event loop runs.
    std::optional<QString> listen();
    // Tells the user that the hook server's port could not be opened.
    static void reportStartFailure(const QString& error);
    // The launch sequence; runs once the event loop has started, before any hook request.
    void applicationDidFinishLaunching();

    // Asks first while background runs are active (on a display), then quits.
    void requestQuit();
    // Stops the runs and ends the event loops, the alert of a failed start's too; the hook
    // server then flushes the replies it holds.
    void quitNow();

private:
    bool userConfirmsQuit() const;
    void setupStatusItem();
    void startNotch();
    void startDictation();
    void reportNoTray();
    void startUsageRefresh();

    HookServer server;
    UnixSignals signalsOfUnix;
    LauncherCount launcher;
    WidgetFeed feed;
    std::unique_ptr<QMenu> statusMenu;
    StatusController* smart = nullptr;
    TrayIcon* tray = nullptr;
    QTimer usageTimer;
    std::unique_ptr<NotchController> notch;
};
