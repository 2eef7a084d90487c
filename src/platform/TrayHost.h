#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QDBusServiceWatcher;

// Whether the desktop has a tray that can show Nubrik's icon: a StatusNotifierItem host
// registered with the org.kde.StatusNotifierWatcher on the session bus, or an XEmbed tray.
// Checked at start, again as soon as a watcher appears or a host registers on the bus, and
// every 10 s while none is there. Once one is found the watch ends: Qt itself follows a
// tray that restarts. Main thread only.
class TrayHost : public QObject {
    Q_OBJECT
public:
    // Answers whether a tray host is there now; the app asks the bus and the X server.
    using Check = std::function<bool()>;

    TrayHost(Check check, const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayHost() override;

    // The first check: emits found() or missing() before it returns.
    void start();
    bool isThere() const { return there; }

    // Whether `bus` has a StatusNotifierItem watcher with a host registered. A D-Bus call of at
    // most a quarter second; false without a watcher or bus.
    static bool statusNotifierHost(const QDBusConnection& bus);

    static constexpr std::chrono::milliseconds kRecheck{10000};

signals:
    // A tray host is there; emitted once.
    void found();
    // The first check found none; emitted once, the watch goes on.
    void missing();

private Q_SLOTS:
    void recheck();

private:
    Check check;
    QDBusConnection bus;
    QDBusServiceWatcher* watcher = nullptr;
    QTimer poll;
    bool there = false;
};
