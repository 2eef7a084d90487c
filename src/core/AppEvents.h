#pragma once
#include <QObject>
#include <QString>

// In-process notifications between core and screens: core emits, the UI side connects.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& shared();

signals:
    // Something needs the user's eyes (a permission request, a handed-in task).
    void attention();
    // An agent is missing or logged out: the setup assistant should open.
    void openSetupAssistant();
    // A short message for the user, shown as a notification.
    void userNotice(const QString& title, const QString& body);

private:
    AppEvents() = default;
};
