// Preview windows give their web engines back: resident memory of the app and the engine's
// processes before any preview, once the engine has started (one preview window opened and
// closed), with five preview windows of five projects open and their pages loaded, and after
// all five are closed (goal: within 60 MB of the started engine). Then the app quits as it does
// for the user, with one preview window open: its pages must be gone before the engine shuts
// down, and every Qt warning printed meanwhile is counted (goal: none for both). Offscreen, in
// a temporary home.
#include "BenchKit.h"
#include "ProcessMemory.h"
#include "preview/views/PreviewEngine.h"
#include "preview/views/PreviewView.h"
#include "preview/views/PreviewWeb.h"
#include "preview/views/PreviewWindow.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kWindows = 5;
constexpr long kGoalMb = 60;

bool quitting = false;
int quitWarnings = 0;
QtMessageHandler printed = nullptr;

void countQuitWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (quitting && type != QtDebugMsg && type != QtInfoMsg)
        ++quitWarnings;
    printed(type, context, message);
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

long totalMb()
{
    const auto [app, engine] = ProcessMemory::appAndChildrenKb();
    return (app + engine) / 1024;
}

void printMemory(const char* moment)
{
    const auto [app, engine] = ProcessMemory::appAndChildrenKb();
    std::printf("%-36s app %4ld MB, engine %4ld MB, together %4ld MB\n", moment, app / 1024, engine / 1024,
                (app + engine) / 1024);
}

Project siteProject(const QString& home, int number)
{
    const QString folder = QStringLiteral("%1/seite%2").arg(home).arg(number);
    QDir().mkpath(folder);
    QFile page(folder + QStringLiteral("/index.html"));
    if (page.open(QIODevice::WriteOnly))
        page.write("<!doctype html><meta charset=utf-8><h1>Vorschau</h1><p>Eine Seite mit etwas Text.</p>");
    return ProjectStore::shared().addProject(QStringLiteral("seite%1").arg(number), folder, QString());
}

// Opens the project's preview window and waits until both its web views have loaded.
bool openLoaded(const Project& project)
{
    PreviewWindow::show(project);
    auto* view = PreviewWindow::window(project.id)->findChild<PreviewView*>();
    if (!waitUntil([view] { return view->desktopWeb() && view->phoneWeb(); }, 60000))
        return false;
    int loads = 0;
    for (PreviewWeb* web : {view->desktopWeb(), view->phoneWeb()})
        QObject::connect(web, &PreviewWeb::loaded, web, [&loads] { ++loads; });
    return waitUntil([&loads] { return loads >= 2; }, 60000);
}

// Opens every project's preview, waits until all pages loaded, closes them all and lets the
// engine's renderer processes end.
bool openAndClose(const QList<Project>& projects)
{
    for (const Project& project : projects)
        if (!openLoaded(project)) {
            std::fprintf(stderr, "a preview did not load\n");
            return false;
        }
    settle(2000);
    printMemory(projects.size() == 1 ? "one preview window open:" : "five preview windows open:");
    for (const Project& project : projects)
        PreviewWindow::window(project.id)->close();
    settle(5000);
    return true;
}

int run(const QString& home)
{
    QList<Project> projects;
    for (int number = 1; number <= kWindows; ++number)
        projects.append(siteProject(home, number));
    settle(1000);
    printMemory("before any preview:");
    const long cold = totalMb();
    // The engine's start (its browser side in this process, its zygote processes) stays until
    // the app quits; what a window costs must come back.
    if (!openAndClose({projects.first()}))
        return 1;
    printMemory("engine started, no preview open:");
    const long before = totalMb();
    if (!openAndClose(projects))
        return 1;
    printMemory("all five closed again:");
    const long after = totalMb();
    std::printf("after closing five: %+ld MB against the started engine (goal: at most %ld MB), %+ld MB against no "
                "engine\n",
                after - before, kGoalMb, after - cold);

    if (!openLoaded(projects.first()))
        return 1;
    auto* view = PreviewWindow::window(projects.first().id)->findChild<PreviewView*>();
    const QList<QPointer<QWebEnginePage>> pages{view->desktopWeb()->webView()->page(), view->phoneWeb()->webView()->page()};
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { quitting = true; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    const int status = QApplication::exec();
    // What is left now meets the engine's shutdown, which warns about it.
    std::printf("pages still there when the engine shuts down: %lld (goal: none)\n",
                qlonglong(std::count_if(pages.begin(), pages.end(), [](const auto& page) { return !page.isNull(); })));
    return status;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchKit::Home home(BenchKit::Folders::shared);
    printed = qInstallMessageHandler(countQuitWarnings);
    PreviewEngine::prepare();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = run(home.path());
    }
    std::printf("warnings while quitting with a preview open: %d (goal: none)\n", quitWarnings);
    return status;
}
