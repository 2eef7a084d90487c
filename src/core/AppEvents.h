#pragma once
#include <QObject>
#include <QString>

// In-process notices between core and screens: sent and forgotten, the UI side connects.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& shared();

signals:
    // Something needs the user's eyes (a permission request, a handed-in task).
    void attention();
    // An agent is missing or logged out: the setup assistant should open, focused on the
    // agent of that raw value (none when empty).
    void openSetupAssistant(const QString& missingAgent);
    // The main window should open, showing the live session of that id; when empty, the page
    // its selection holds (DashboardSelection::show sets it and sends this).
    void openDashboard(const QString& sessionID);
    // The open main window should show its new-project or new-session sheet.
    void newProject();
    void newSession();
    // The main window should open, then show its new-project or new-session sheet.
    void openNewProject();
    void openNewSession();
    // The notch panel should fold out or in.
    void toggleNotch();
    // A short message for the user, shown as a notification.
    void userNotice(const QString& title, const QString& body);
    // The funnel builder's build button: the summary step on screen hands it to the build runner.
    void funnelBuild();
    // Push-to-talk's key was grabbed, refused or given back (DictationHotkey::reach()).
    void dictationKeyChanged();

private:
    AppEvents() = default;
};
