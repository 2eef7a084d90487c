// Renders docs/look/dashboard.png, the main window's content at 1000 × 640 with two demo
// projects (one result waiting in kalmora-web), the two demo sessions and the inbox selected,
// and docs/look/start.png, the home page at 980 × 820 over the same projects, in a temporary
// home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/PulseClock.h"
#include "ui/DashboardSelection.h"
#include "dashboard/views/DashboardView.h"
#include "dashboard/views/StartView.h"
#include "diagnostics/ScreenshotDemo.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

namespace {
// The store creates the project first; the date is then moved back and written with updateProject,
// because addProject takes no date. A value of 9 gives a project created nine days before the run.
// The returned project carries the moved date too.
Project addProject(const QString& name, int daysOld)
{
    Project project = ProjectStore::shared().addProject(name, QStringLiteral("/home/demo/Projects/") + name, QString());
    project.created = QDateTime::currentDateTimeUtc().addDays(-daysOld);
    ProjectStore::shared().updateProject(project);
    return project;
}

// A task without a build step passes std::nullopt. The age is in minutes before now, so 600 reads
// as ten hours old.
void addTask(const Project& project, const QString& title, Stage stage, std::optional<BuildStep> step, int minutesOld)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.step = step;
    task.updated = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesOld);
    ProjectStore::shared().addTask(task);
}

bool save(QWidget& page, const QSize& size, const QDir& out, const QString& name)
{
    // The root style goes on before the resize and the picture, so the page is laid out with the
    // fonts and colours it is drawn in.
    BrandStyle::applyRoot(&page);
    page.resize(size);
    return LookApp::save(page, out, name, Brand::bg);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    PulseClock::setAnimated(false);
    // A static flag shared by the whole process, so it is cleared before the first project is
    // added.
    ProjectStore::persist = false;

    Store store;
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    ScreenshotDemo::addSessions(store);
    const Project web = addProject(QStringLiteral("kalmora-web"), 9);
    const Project yoga = addProject(QStringLiteral("yoga-retreat"), 4);
    addTask(web, QStringLiteral("Stufe 1: Struktur & Texte"), Stage::done, BuildStep::structure, 600);
    // The one task in the review stage: it supplies the waiting result that the dashboard picture
    // shows.
    addTask(web, QStringLiteral("Stufe 2: Design-Richtung"), Stage::review, BuildStep::design, 12);
    addTask(yoga, QStringLiteral("Anmeldeformular mobil prüfen"), Stage::running, std::nullopt, 30);
    addTask(yoga, QStringLiteral("Preise aktualisieren"), Stage::backlog, std::nullopt, 300);

    // The selection is shared state outside the view. Setting it first means the dashboard finds
    // the inbox selected as soon as it is built.
    DashboardSelection::shared().setItem(SidebarItem::Kind::inbox);
    DashboardView dashboard(store);
    bool ok = save(dashboard, {1000, 640}, out, QStringLiteral("dashboard.png"));
    StartView start;
    // Saving comes before the && so that start.png is rendered even if dashboard.png could not be
    // written.
    ok = save(start, {980, 820}, out, QStringLiteral("start.png")) && ok;
    return ok ? 0 : 1;
}
