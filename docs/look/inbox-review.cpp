// Renders docs/look/posteingang.png, the page "Wartet auf dich" at 900 × 800 with a permission
// request, a question, two projects' results and older tasks, and docs/look/abnehmen.png, the
// review sheet of a structure step with its texts, in a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "notch/views/InboxView.h"
#include "notch/views/ReviewSheet.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <cstdio>

namespace {
// Taken once at program start, so all task ages are measured from the same moment.
const QDateTime kNow = QDateTime::currentDateTimeUtc();

// Feeds the store an event as if it had come from an agent's hook. The fixed keys are inserted
// last and replace equal keys in fields, and the reply is dropped because nobody waits for it.
void hook(Store& store, const QString& id, const QString& event, const QString& cwd, QJsonObject fields = {})
{
    fields.insert("_path", "/hook");
    fields.insert("session_id", id);
    fields.insert("hook_event_name", event);
    fields.insert("cwd", cwd);
    store.handle(fields, [](const QString&) {});
}

// Stores a task waiting for review, dated back by secondsOld, and returns a copy so that main can
// open the sheet on it. Without a result text the field keeps its default.
PipelineTask addTask(const Project& project, const QString& title, qint64 secondsOld,
                     std::optional<BuildStep> step = std::nullopt, const QString& result = {})
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = Stage::review;
    task.step = step;
    task.agent = Agent::claude;
    if (!result.isEmpty())
        task.result = result;
    task.updated = kNow.addSecs(-secondsOld);
    ProjectStore::shared().addTask(task);
    return task;
}

}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    ProjectStore& projects = ProjectStore::shared();
    const QString root = look.home() + "/Projekte/";
    // Not const, unlike shop: the kind is changed on this local copy and reaches the store only
    // through updateProject.
    Project web = projects.addProject("kalmora-web", root + "kalmora-web", "Landingpage für den Yoga-Kurs");
    web.kind = ProjectKind::website;
    projects.updateProject(web);
    const Project shop = projects.addProject("hofladen-shop", root + "hofladen-shop", "Onlineshop");
    // QFile creates files but no folders, so the project folder has to exist before TEXTE.md is
    // opened.
    QDir().mkpath(web.path);
    QFile texts(web.path + "/TEXTE.md");
    if (texts.open(QIODevice::WriteOnly))
        texts.write("# Startseite\n\n## Angebot\nAtmen, dehnen, ankommen: **acht Abende** Yoga für Einsteiger.\n"
                    "Jeden Dienstag um 19 Uhr, *ohne Vorkenntnisse*.\n\n## Über mich\n"
                    "Ich bin Lena und unterrichte seit 2015. Mehr auf [meiner Seite](https://kalmora.example).\n");
    // Closing flushes the text to disk, so it is complete before the review sheet is built.
    texts.close();

    // The ages run from half an hour here over 3 and 26 hours to 5 and 9 days, so the list covers
    // today, yesterday and older entries.
    const PipelineTask structure = addTask(web, "Stufe 1: Struktur und Texte", 1800, BuildStep::structure,
                                           "Startseite gegliedert (Angebot, Über mich, Anmeldung) und alle Texte in "
                                           "TEXTE.md geschrieben. Offene Frage: Preis pro Abend oder für den ganzen Kurs?");
    addTask(shop, "Warenkorb auf dem Handy reparieren", 3 * 3600);
    addTask(shop, "Versandkosten ab 50 € streichen", 26 * 3600);
    addTask(shop, "Impressum ergänzen", 5 * 86400);
    addTask(shop, "Alte Produktbilder löschen", 9 * 86400);

    Store store;
    // Replaced before the first event, so the sample request raises no real desktop notification.
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    hook(store, "look-request", "SessionStart", "/home/demo/Projekte/hofladen-shop");
    hook(store, "look-question", "SessionStart", "/home/demo/Projekte/praxis-lind");
    // The waiting state and the question are set directly on the session instead of through an
    // event. The SessionStart above must come first, since the lookup needs an existing entry
    // under this id.
    store.sessions().value("look-question")->state = SessionState::waiting;
    store.sessions().value("look-question")->lastMessage = QStringLiteral("Soll das Kontaktformular auch eine Telefonnummer abfragen?");
    // Uses the same id and folder as the first SessionStart, so the request belongs to that
    // session.
    hook(store, "look-request", "PermissionRequest", "/home/demo/Projekte/hofladen-shop",
         {{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "npm install stripe"}}}});

    // A plain parent carries the brand style and background for the inbox. It is declared after
    // the store and therefore destroyed first, so the view inside it does not outlive the store it
    // was given.
    QWidget page;
    BrandStyle::applyRoot(&page);
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes the page its parent, which deletes it later.
    layout->addWidget(new InboxView(store));
    page.resize(900, 800);
    bool ok = look.save(page, "posteingang.png");

    ReviewSheet sheet(structure);
    BrandStyle::applyRoot(&sheet);
    sheet.setAutoFillBackground(true);
    // save() comes first so that the sheet is rendered even if the inbox picture failed.
    ok = look.save(sheet, "abnehmen.png") && ok;
    return ok ? 0 : 1;
}
