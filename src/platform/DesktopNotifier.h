#pragma once
#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>

// User notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Without such a service, or without
// a session bus, a notification is dropped silently.
class DesktopNotifier {
public:
    enum class Sound {
        silent,   // no sound at all
        normal,   // the service's usual sound
        critical  // the urgent one: urgency "critical"
    };

    static DesktopNotifier& shared(); // on the session bus

    explicit DesktopNotifier(const QDBusConnection& bus);

    // Fire and forget: the service's answer, or its absence, is ignored. The texts are
    // shown as they are, also by a service that reads markup in the body.
    void post(const QString& summary, const QString& body, Sound sound);

    // Process-wide off switch: the diagnostic modes post nothing to the user's desktop.
    static void silence();
    static bool silenced();

    // Called when the user clicks one of the notifications posted here (its "default" action).
    void setOnClick(std::function<void()> onClick);

    struct Channel;

private:
    std::shared_ptr<Channel> channel;
};
