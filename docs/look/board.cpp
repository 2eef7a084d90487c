// Renders the Kanban board's look pictures in a temporary home folder over the demo sessions:
// board.png (the project kalmora-web: ideas, a ready step, a working card following its live
// session, a handed-in card with its review verdict, the empty "Fertig" column's hint);
// all-tasks.png (the page "Alle Aufgaben" over two projects); task-editor.png (the editor of a
// handed-in task with its comments and the agent's result).
#include "LookApp.h"
#include "agents/Karvex.h"
#include "ui/views/PulseClock.h"
#include "board/views/KanbanBoard.h"
#include "board/views/PipelineOverview.h"
#include "board/views/TaskEditor.h"
#include "diagnostics/ScreenshotDemo.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {
// Builds the task in memory; it reaches the store when a caller passes it to addTask. The age
// counts back from the moment of the run, so 12 minutes becomes addSecs(-720) and the pictures
// show the same relative ages whenever they are rendered.
PipelineTask task(const Project& project, const QString& title, Stage stage, int minutesAgo,
                  const QString& details = QString())
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.details = details;
    task.stage = stage;
    task.updated = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    return task;
}

// The demo pipeline; returns the handed-in task, whose verdict the pictures show.
PipelineTask fill(ProjectStore& store, const Project& web, const Project& yoga)
{
    PipelineTask idea = task(web, "Kundenstimmen als Slider", Stage::backlog, 50,
                             "Drei echte Stimmen mit Foto, auf dem Handy wischbar.");
    // The comment goes on before addTask, so the store is handed the finished idea.
    idea.addComment("Fotos liegen in material/stimmen.");
    store.addTask(idea);
    store.addTask(task(web, "Newsletter-Anmeldung im Footer", Stage::backlog, 90));
    PipelineTask ready = task(web, "Stufe 4: Feinschliff", Stage::ready, 30,
                              "Texte kürzen, Ladezeit prüfen, Meta-Angaben setzen.\nFertig, wenn: Lighthouse über 90.");
    ready.useWorktree = true;
    store.addTask(ready);
    PipelineTask working = task(web, "Stufe 3: Seiten bauen", Stage::running, 5,
                                "Startseite, Angebot und Kontakt nach FUNNEL.md.");
    // This is the id of one of the sessions that ScreenshotDemo::addSessions puts into the store.
    // If the two differ, the card has no live session to follow.
    working.sessionID = QStringLiteral("snap-claude");
    store.addTask(working);
    PipelineTask review = task(web, "Stufe 2: Design", Stage::review, 12, "Farben und Schriften aus brand/tokens.css.");
    // The id links the card to its verdict: main passes it to waitForReview, which files the
    // review under the same id. It must stay set, because main dereferences the optional without a
    // check.
    review.sessionID = QStringLiteral("look-review");
    review.feedback = {"Überschriften etwas kleiner."};
    // A fixed UTC time, unlike the task's own age, which moves with the clock.
    review.comments = QList<TaskComment>{{QDateTime(QDate(2026, 12, 16), QTime(8, 5), Qt::UTC), Stage::review,
                                          "Automatische Qualitätsprüfung: bestanden (3 Seiten, Handy und Desktop)."}};
    review.result = "Design umgesetzt: Farben, Schriften und Abstände aus brand/tokens.css.";
    store.addTask(review);
    // Tasks of the second project show up on the overview page, which is built from the store
    // without a project id. The board is built for the first project's id.
    PipelineTask codex = task(yoga, "Anmeldeformular an Brevo anbinden", Stage::ready, 20);
    codex.agentOverride = Agent::codex;
    store.addTask(codex);
    store.addTask(task(yoga, "Leadpage mobil prüfen", Stage::done, 200));
    // The caller needs two things from it: the session id for the review and the task id to fetch
    // the stored task for the editor.
    return review;
}

// Requests a review through the fixture program and its canned answer, then keeps the event loop
// turning until reviews() has an entry for the session. Variable and path are set before review()
// so that they are in place when the request starts. After 10 seconds it returns without an error,
// and the pictures show whatever is there by then.
void waitForReview(const QString& sessionID)
{
    qputenv("KARVEX_FAKE_REVIEW", NUBRIK_LOOK_FIXTURES "/karvex/clean.json");
    Karvex::shared().setPath(NUBRIK_LOOK_FIXTURES "/bin/karvex");
    Karvex::shared().review(sessionID, true);
    QElapsedTimer waited;
    waited.start();
    while (!Karvex::shared().reviews().contains(sessionID) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
}

int main(int argc, char** argv)
{
    // Comes before everything else: the widgets below need a running application object, and the
    // project folders are built from look.home().
    const LookApp look(argc, argv);
    PulseClock::setAnimated(false);
    // A default-constructed QLocale takes this value from here on, so it is set before the first
    // widget formats a date or number.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Store store;
    // An empty notifier, set before the demo sessions arrive, so that adding them raises no
    // desktop notification.
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    ScreenshotDemo::addSessions(store);

    ProjectStore& projects = ProjectStore::shared();
    const Project web = projects.addProject("kalmora-web", look.home() + "/kalmora-web", "Webseite für Kalmora");
    const Project yoga = projects.addProject("yoga-retreat", look.home() + "/yoga-retreat", "Leadpage");
    const PipelineTask review = fill(projects, web, yoga);
    waitForReview(*review.sessionID);

    KanbanBoard board(web.id, [] {}, store);
    board.resize(1276, 560);
    bool ok = look.save(board, "board.png");

    PipelineOverview page(store);
    page.resize(1440, 680);
    // The save stands left of && so that it runs even after an earlier failure. If board.png
    // failed, ok becomes false here, yet all-tasks.png is still written.
    ok = look.save(page, "all-tasks.png") && ok;

    // Reads the task back from the store by id. The dereference relies on fill having added it.
    TaskEditor editor(*projects.task(review.id), false);
    editor.adjustSize();
    ok = look.save(editor, "task-editor.png") && ok;
    return ok ? 0 : 1;
}
