// Renders the project page's look pictures in a temporary home folder: project-page.png (the
// web project kalmora-web with its git figures, a live session, the step bar with the structure
// done and the design in review, the waiting banner and the board), plan-sheet.png (the sheet
// "Von Claude planen lassen" with an intention typed) and first-commit.png (the header of a
// project whose repository has no commit yet).
#include "LookApp.h"
#include "ui/views/PulseClock.h"
#include "board/views/PlanSheet.h"
#include "board/views/ProjectHeader.h"
#include "board/views/ProjectPage.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {
// The folder must exist already, since opening a file for writing does not create it. Writing to
// an existing path replaces the content, which makeRepository uses to change index.html after the
// commit.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Runs one git command in `folder` and blocks until it ends, for 30 seconds at most. The callers
// depend on that order: add needs the finished init, and commit needs the finished add.
void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // The -c options stand before the subcommand and hold for this one call, so a commit works
    // although the temporary home has no git identity yet.
    process.start(QStringLiteral("git"),
                  QStringList{"-c", "user.name=Kalmora", "-c", "user.email=web@kalmora.example"} + arguments);
    process.waitForFinished(30000);
}

// A repository with one commit and two files changed since.
void makeRepository(const QString& folder)
{
    // Creates `folder` itself along with brand, so the writes below have a place to go.
    QDir().mkpath(folder + "/brand");
    write(folder + "/index.html", "<h1>Kalmora</h1>\n");
    write(folder + "/BRIEFING.md", "# Briefing\n");
    git(folder, {"init", "-q", "-b", "main"});
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-qm", "Struktur und Texte"});
    // Both writes come after the commit: tokens.css is a new, untracked file and index.html
    // differs from its committed version. That makes the two changed files; written before `add`,
    // they would be part of the commit.
    write(folder + "/brand/tokens.css", ":root { --lime: #c8ff3d; }\n");
    write(folder + "/index.html", "<h1>Kalmora</h1>\n<p>Ruhe für dein Team.</p>\n");
}

PipelineTask task(const Project& project, const QString& title, Stage stage, int minutesAgo,
                  std::optional<BuildStep> step = std::nullopt)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.step = step;
    // The age is turned into a time before now: 12 minutes become 720 seconds back.
    task.updated = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    return task;
}

void fill(ProjectStore& store, const Project& web)
{
    store.addTask(task(web, "Kundenstimmen als Slider", Stage::backlog, 50));
    store.addTask(task(web, "Newsletter-Anmeldung im Footer", Stage::backlog, 90));
    store.addTask(task(web, BuildSteps::taskTitle(BuildStep::structure), Stage::done, 300, BuildStep::structure));
    // The design task is the only one with a result, so it gets a variable to set that on before
    // it goes into the store.
    PipelineTask design = task(web, BuildSteps::taskTitle(BuildStep::design), Stage::review, 12, BuildStep::design);
    design.result = QStringLiteral("Farben, Schriften und Abstände aus brand/tokens.css umgesetzt.");
    store.addTask(design);
    // Ages of 299 and 298 minutes put these two just after the structure task with its 300, and no
    // two tasks share a time.
    store.addTask(task(web, BuildSteps::taskTitle(BuildStep::pages), Stage::ready, 299, BuildStep::pages));
    store.addTask(task(web, BuildSteps::taskTitle(BuildStep::polish), Stage::ready, 298, BuildStep::polish));
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asks once more after the loop, so a condition that came true in the last round still counts
    // when the time is up.
    return done();
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    // Without the animation the picture does not depend on the moment at which it is taken.
    PulseClock::setAnimated(false);
    // Applies to QLocale objects made by default from here on, so it has to come before the
    // widgets that format numbers and dates.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Store sessions;
    // Set before the event is handled, so that the made-up session causes no desktop notification.
    sessions.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});

    ProjectStore& projects = ProjectStore::shared();
    const QString folder = look.home() + "/Projects/kalmora-web";
    makeRepository(folder);
    Project web = projects.addProject("kalmora-web", folder, "Landingpage für Kalmora: Teams buchen den Ruhe-Workshop.");
    web.kind = ProjectKind::website;
    web.agent = Agent::claude;
    projects.updateProject(web);
    fill(projects, web);
    // Plays the hook call of a starting session. Its `cwd` is the folder the project was added
    // with, the one value the event shares with the project. The reply is dropped.
    sessions.handle({{"_path", "/hook"}, {"session_id", "look-web"}, {"hook_event_name", "SessionStart"},
                     {"cwd", folder}},
                    [](const QString&) {});

    ProjectPage page(web.id.toString(), sessions);
    page.resize(1280, 800);
    page.show();
    // The git figures arrive while events run; a picture taken before that would lack them.
    bool ok = waitFor([&] { return projects.git().contains(web.id); });
    // save() stands on the left of &&, so each picture is still written after an earlier step
    // failed, while the exit code remembers the failure.
    ok = look.save(page, "project-page.png") && ok;

    PlanSheet sheet(web, QStringLiteral("Eine Seite für die Team-Workshops mit Terminen, Preisen und Anmeldeformular."));
    sheet.adjustSize();
    ok = look.save(sheet, "plan-sheet.png") && ok;

    // git knows a name by now, and the repository still has no commit.
    write(look.home() + "/.gitconfig", "[user]\n\tname = Kalmora\n\temail = web@kalmora.example\n");
    const QString fresh = look.home() + "/Projects/kassenbuch";
    QDir().mkpath(fresh);
    write(fresh + "/CLAUDE.md", "# Kassenbuch\n");
    // Only init, without add or commit: the branch main has a name but no commit, the state this
    // header picture is about.
    git(fresh, {"init", "-q", "-b", "main"});
    const Project software = projects.addProject("kassenbuch", fresh, "Ein Kassenbuch für den Laden, das Belege erkennt.");
    ok = waitFor([&] { return projects.git().contains(software.id); }) && ok;
    ProjectHeader header(sessions);
    // Refreshed only once the figures are there, and measured after that, so the height fits what
    // the header then shows.
    header.refresh(software);
    header.resize(1280, header.sizeHint().height());
    header.show();
    ok = look.save(header, "first-commit.png") && ok;
    return ok ? 0 : 1;
}
