// Renders the tray's status panel and the dialog of "Als Idee merken": status-panel.png (two
// permission requests, three running runs, NB VOICE ready, three recent projects, both limit
// chips) and idee-merken.png (a long selection, its start shown).
#include "FakeLoginShell.h"
#include "LookApp.h"
#include "runs/BackgroundRuns.h"
#include "widget/VoiceBridge.h"
#include "ui/views/PulseClock.h"
#include "app/views/SelectionIdeaDialog.h"
#include "status/views/StatusPanel.h"
#include "diagnostics/ScreenshotDemo.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <array>
#include <cstdio>

namespace {
// Fills the project store, a session store, the voice bridge and the background runs, waits for
// the parts that report later, then saves the panel and the dialog. waitFor() keeps the event loop
// turning meanwhile, and this limit holds for each wait on its own, not for their sum. Saving
// projects is switched off before the first one is added, and the runs and the voice app are
// stopped only after both pictures. If voice or runs come too late, the pictures are still taken,
// but the exit code is 1.
constexpr int kSettleMs = 20000;

// Events are handled before each test, so a condition that depends on a queued signal or on
// process output can become true here. The 50 ms bound one pass; the total limit is checked only
// between passes.
bool waitFor(const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (ready())
            return true;
    }
    return false;
}

// Three projects made days ago, recently active in this order: one result waits in review.
void addProjects(const QString& home)
{
    ProjectStore& store = ProjectStore::shared();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Project> made;
    for (const char* name : {"Bäckerei Sommer", "Yoga Retreat", "Kanzlei Weber"}) {
        Project project = store.addProject(QString::fromUtf8(name), home + "/" + QString::fromUtf8(name), QString());
        // made.size() counts the projects finished so far, so the three dates lie 30, 29 and 28
        // days back.
        project.created = now.addDays(-30 + int(made.size()));
        // The date was changed on a local copy, so it reaches the store only through this call.
        store.updateProject(project);
        made.append(project);
    }
    // The order of activity comes from the tasks: the first project's is 10 minutes old, the
    // second's an hour, and the third project has none.
    PipelineTask review;
    review.projectID = made[0].id;
    review.title = QStringLiteral("Startseite: Öffnungszeiten oben");
    review.stage = Stage::review;
    review.updated = now.addSecs(-600);
    store.addTask(review);
    PipelineTask idea;
    idea.projectID = made[1].id;
    idea.title = QStringLiteral("Anmeldeformular kürzen");
    idea.updated = now.addSecs(-3600);
    store.addTask(idea);
}

// A second request beside the demo's, from the Codex session.
void addRequests(Store& store)
{
    ScreenshotDemo::addRequest(store);
    // The session id ties the request to the Codex session, which is why main adds the sessions
    // before the requests. The empty callback drops any answer.
    store.handle({{"_path", "/hook"}, {"session_id", "snap-codex"}, {"hook_event_name", "PermissionRequest"},
                  {"cwd", "/home/demo/Projekte/yoga-retreat"}, {"tool_name", "Edit"},
                  {"tool_input", QJsonObject{{"file_path", "/home/demo/Projekte/yoga-retreat/index.html"}}}},
                 [](const QString&) {});
}

QString say(const QString& text)
{
    // The text goes unescaped into a JSON string inside a single-quoted shell word, so it must
    // hold no quotes of either kind and no backslashes.
    const QString line = QStringLiteral(R"({"type":"assistant","message":{"id":"m","role":"assistant","content":[{"type":"text","text":"%1"}]},"session_id":"5f0c2a9e-1b7d-4c3e-9a51-2f6b8d0e4c11"})").arg(text);
    // The line is an argument to %s, so printf doesn't interpret percent signs in it. exec puts
    // sleep in the shell's place, which keeps the run alive as one process after it has spoken.
    return QStringLiteral("printf '%s\\n' '") + line + QStringLiteral("'; exec sleep 60");
}

// Three runs at work; the last has not said anything yet.
QList<BackgroundRuns::RunPtr> startRuns(const QString& home)
{
    // Replaced before the first launch, so no run can raise a desktop notification.
    BackgroundRuns::notifier() = [](const QString&, const QString&, bool) {};
    BackgroundRuns& runs = BackgroundRuns::shared();
    QDir().mkpath(home + "/baeckerei");
    QDir().mkpath(home + "/yoga");
    QDir().mkpath(home + "/kanzlei");
    const QList<BackgroundRuns::RunPtr> started{
        runs.launch(Agent::claude, home + "/baeckerei", QStringLiteral("Startseite: Öffnungszeiten oben"),
                    say(QStringLiteral("Ich setze die Öffnungszeiten in den Kopf.")), {}, std::nullopt, std::nullopt),
        runs.launch(Agent::claude, home + "/yoga", QStringLiteral("Anmeldeformular kürzen"),
                    say(QStringLiteral("Drei Felder fallen weg, die E-Mail bleibt.")), {}, std::nullopt, std::nullopt),
        runs.launch(Agent::codex, home + "/kanzlei", QStringLiteral("Impressum prüfen"), QStringLiteral("exec sleep 60"),
                    {}, std::nullopt, std::nullopt)};
    // As if they had started a while ago.
    constexpr std::array kSecondsAgo{754, 191, 12};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Runs and seconds pair up by index: 754 s is 12 min 34 s, 191 s is 3 min 11 s. An empty entry
    // is skipped, not removed, so the others keep their places.
    for (int i = 0; i < started.size(); ++i)
        if (started[i])
            started[i]->started = now.addSecs(-kSecondsAgo[i]);
    return started;
}

// The voice app and its tool from the fixtures, found on the login shell's path.
bool voiceReady(FakeLoginShell& shell, QProcess& app)
{
    const QString voice = QStringLiteral(NUBRIK_LOOK_FIXTURES "/voice");
    // The system folders stay on the path beside the fixture's, so ordinary commands are still
    // found.
    shell.usePath({voice, QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    app.start(voice + QStringLiteral("/nb-voice"), {});
    // A started process isn't enough: the bridge has to see it as running too. If the start fails,
    // the || skips the wait.
    if (!app.waitForStarted() || !waitFor(VoiceBridge::isRunning))
        return false;
    // The status arrives later, so the result is polled for the idle state rather than read
    // straight after the call.
    VoiceBridge::shared().refresh();
    return waitFor([] { return VoiceBridge::shared().status().state.kind == VoiceState::Kind::idle; });
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    PulseClock::setAnimated(false);
    ProjectStore::persist = false;
    addProjects(look.home());
    Store store;
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    ScreenshotDemo::addSessions(store);
    ScreenshotDemo::addLimits(store);
    addRequests(store);
    QProcess voiceApp;
    FakeLoginShell shell;
    const bool voice = voiceReady(shell, voiceApp);
    const QList<BackgroundRuns::RunPtr> runs = startRuns(look.home());
    // The third run prints nothing, so waiting for its steps would use up the whole limit. The
    // runs sleep for 60 s and this wait ends after about 20, so they are still at work when the
    // panel is drawn.
    const bool settled = waitFor([&] { return runs[0] && !runs[0]->steps.isEmpty() && runs[1] && !runs[1]->steps.isEmpty(); });

    StatusPanel panel(store);
    panel.refresh();
    bool ok = look.save(panel, QStringLiteral("status-panel.png"));

    SelectionIdeaDialog dialog(QStringLiteral(
        "Kundin wünscht sich auf der Startseite einen Hinweis auf das Sommerfest am 21. Juni: ein schmales Band über "
        "dem Kopf, in Zitronengelb, mit Link zur Anmeldung. Dazu im Fußbereich die neuen Öffnungszeiten und ein Foto "
        "vom Team vor dem Laden. Wichtig: keine Pop-ups, die Seite soll auf dem Telefon ruhig bleiben."));
    dialog.adjustSize();
    // save() stands left of &&, so the second picture is attempted even if the first failed.
    ok = look.save(dialog, QStringLiteral("idee-merken.png")) && ok;

    BackgroundRuns::shared().stopForQuit(std::chrono::milliseconds(2000));
    voiceApp.kill();
    // Qt complains when a QProcess is destroyed while its process still runs, so the end is
    // awaited after kill().
    voiceApp.waitForFinished();
    if (!voice || !settled)
        std::fprintf(stderr, "NB VOICE oder die Demo-Läufe kamen nicht rechtzeitig.\n");
    return ok && voice && settled ? 0 : 1;
}
