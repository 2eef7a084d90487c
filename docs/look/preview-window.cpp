// Renders docs/look/preview-window.png: the preview window of a demo site in "Beide", with
// marking on (a heading outlined in both views, its spot in the sidebar), two notes and a
// design step waiting to be accepted, in a temporary home folder.
#include "LookApp.h"
#include "preview/views/PreviewView.h"
#include "preview/views/PreviewWeb.h"
#include "preview/views/PreviewWindow.h"
#include "projects/ProjectStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <cstdio>

namespace {
// The ids, the class and the texts here are repeated elsewhere: hoverHeading looks for `#angebot
// h2`, and the picks in main name `section#start > h1`, `a.knopf` and `section#angebot > h2` with
// their wording. Change one and the others have to follow, or the marked spots no longer match the
// page.
const QByteArray kPage = R"(<!doctype html><html lang=de><meta charset=utf-8>
<meta name=viewport content="width=device-width">
<link rel=stylesheet href=stil.css>
<header><b>Atelier Lindgren</b><nav><a href=kurse.html>Kurse</a><a href=ueber.html>Über uns</a><a href=kontakt.html>Kontakt</a></nav></header>
<main>
<section id=start><h1>Keramik, die man jeden Tag benutzt</h1>
<p>Handgedrehte Becher, Schalen und Teller aus unserer Werkstatt in Lüneburg – und Kurse für alle, die selbst an die Scheibe wollen.</p>
<a class=knopf href=kurse.html>Kurs finden</a></section>
<section id=angebot><h2>Kurse im Frühjahr</h2><div class=karten>
<article><h3>Drehen für Einsteiger</h3><p>Vier Abende, kleine Gruppe, Ton und Brand inklusive.</p></article>
<article><h3>Glasuren mischen</h3><p>Ein Samstag mit eigenen Farbtests und einer fertigen Schale.</p></article>
<article><h3>Offene Werkstatt</h3><p>Jeden Donnerstag für alle, die schon drehen können.</p></article>
</div></section></main>
<footer>Atelier Lindgren · Am Sande 12 · Lüneburg</footer>
)";

// The page links this sheet as stil.css, the name main writes it under. The cards need 230 pixels
// each plus a gap of 22, so a view with less than 482 pixels for them shows one column and a wider
// one puts them side by side.
const QByteArray kStyle = R"(body{margin:0;font:17px/1.55 system-ui,sans-serif;background:#faf7f2;color:#2b2620}
header{display:flex;justify-content:space-between;align-items:center;gap:20px;flex-wrap:wrap;padding:20px 6vw;background:#2f3b33;color:#f4efe6}
nav a{color:#e9c46a;margin-left:22px;text-decoration:none}
#start{padding:70px 6vw 50px}h1{font-size:clamp(34px,5vw,58px);line-height:1.08;margin:0 0 18px;max-width:14em}
#start p{max-width:36em;font-size:19px}.knopf{display:inline-block;margin-top:16px;padding:14px 26px;border-radius:30px;background:#c85a3a;color:#fff;text-decoration:none}
#angebot{padding:30px 6vw 60px}.karten{display:grid;grid-template-columns:repeat(auto-fit,minmax(230px,1fr));gap:22px}
article{background:#fff;border-radius:14px;padding:22px;box-shadow:0 2px 10px #0001}article h3{margin:0 0 8px}
footer{padding:30px 6vw;background:#efe7da;font-size:14px}
)";

// QFile creates no folders, so the folder of `path` has to exist, which is why main calls mkpath
// first. An existing file is replaced, not extended.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// Runs the event loop until `done` holds or `ms` passed; false on time-out.
template <typename Done>
bool waitFor(Done done, int ms)
{
    // One deadline covers the whole wait; it does not start again with each round.
    const QDeadlineTimer deadline(ms);
    // `done` is asked before the clock, so a condition that already holds gives true even if no
    // time is left.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // The 50 milliseconds bound one round, so `done` and the deadline get their turn even
        // while events keep coming in.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Hovers the heading as the pointer would while marking.
void hoverHeading(PreviewWeb* web)
{
    bool done = false;
    // The event is made by script, so no real pointer has to be over the window. It bubbles, so
    // that a listener further up, on the document for instance, receives it as well.
    web->webView()->page()->runJavaScript(
        "document.querySelector('#angebot h2').dispatchEvent(new MouseEvent('mouseover', {bubbles: true}))",
        QWebEngineScript::MainWorld, [&](const QVariant&) { done = true; });
    // runJavaScript returns at once and reports through its callback, which needs the event loop.
    // Waiting here means the event has been dispatched before the next view gets its turn.
    waitFor([&] { return done; }, 10000);
}
}

int main(int argc, char** argv)
{
    LookApp app(argc, argv);
    const QString folder = app.home() + "/atelier-lindgren";
    QDir().mkpath(folder);
    write(folder + "/index.html", kPage);
    write(folder + "/stil.css", kStyle);
    write(folder + "/kurse.html", "<h1>Kurse</h1>");

    ProjectStore& store = ProjectStore::shared();
    Project project = store.addProject("Atelier Lindgren", folder, "Kurse füllen");
    project.kind = ProjectKind::website;
    // The kind was set on the local `project` only; this call hands the change to the store.
    store.updateProject(project);
    PipelineTask design;
    design.projectID = project.id;
    design.title = "Stufe 2: Design-Richtung";
    design.stage = Stage::review;
    design.step = BuildStep::design;
    store.addTask(design);

    PreviewWindow::show(project);
    QWidget* window = PreviewWindow::window(project.id);
    auto* view = window->findChild<PreviewView*>();
    int loads = 0;
    // The window builds its web views while events run, so desktopWeb() is null at first. Nothing
    // below may touch the views before this wait has succeeded.
    if (!waitFor([&] { return view->desktopWeb() != nullptr; }, 20000)) {
        std::fprintf(stderr, "Die Vorschau fand keine Seite.\n");
        return 1;
    }
    // Both views raise the same counter, and the wait below ends at a total of two loads. `loads`
    // is captured by reference and lives until main returns.
    for (PreviewWeb* web : {view->desktopWeb(), view->phoneWeb()})
        QObject::connect(web, &PreviewWeb::loaded, [&] { ++loads; });
    if (!waitFor([&] { return loads >= 2; }, 60000)) {
        std::fprintf(stderr, "Die Vorschau hat ihre Seiten nicht geladen.\n");
        return 1;
    }

    PreviewWindowModel& model = view->model();
    model.setMarking(true);
    // Each kept note takes three calls in this order: pick the spot, set the text, keep it.
    model.pick("section#start > h1 „Keramik, die man jeden Tag benutzt“");
    model.setText("Kürzer und wärmer, eher „Keramik für jeden Tag“.");
    model.keep();
    model.pick("section#start > a.knopf „Kurs finden“");
    model.setText("Knopf auf dem Handy breiter, bis an beide Ränder.");
    model.keep();
    // This third pick gets a text but no keep(), unlike the two before it, so the picture has two
    // kept notes and one still being written.
    model.pick("section#angebot > h2 „Kurse im Frühjahr“");
    model.setText("Daten der nächsten Termine dazu");
    // Each view has a document of its own, so the heading must be hovered once in each to be
    // outlined in both.
    for (PreviewWeb* web : {view->desktopWeb(), view->phoneWeb()})
        hoverHeading(web);
    // Let both views paint the outline.
    waitFor([] { return false; }, 1500);
    // The result is held back so that the windows are released whether or not the picture could be
    // written.
    const bool saved = app.save(*window, "preview-window.png");
    PreviewWindow::releaseAll();
    return saved ? 0 : 1;
}
