/*
 * Clicks down the dashboard window with made-up mouse events and records what each click changed.
 * `runIfRequested` opens the window and chooses between two runs: the row scan writes a picture,
 * the window's frame and a click log into a folder, while the section sweep prints how often each
 * section setting flipped. Both work on the shared settings, so they save the sidebar's values
 * before the first change and restore them after the last click. Between steps the event loop has
 * to run, because layout, painting and delayed effects of a click happen there.
 */
#include "ClickTest.h"
#include "ui/views/BrandStyle.h"
#include "core/AtomicFile.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "dashboard/SidebarModel.h"
#include "dashboard/views/DashboardView.h"
#include "diagnostics/ClickTestRules.h"
#include "diagnostics/DiagnosticModes.h"
#include "diagnostics/PngFile.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
constexpr QSize kWindowSize{1000, 640};
constexpr int kRowX = 70;
constexpr int kSweepX = 120;
// `sectionSweep` matches the states it reads before and after a click by their position in this
// list.
const QList<const Defaults::Key*> kSectionKeys{&SidebarModel::kProjects, &SidebarModel::kSessions,
                                               &SidebarModel::kPremium};

// Runs the event loop for `seconds`, so the window lays out, paints and handles the clicks.
void wait(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A menu opened by a click runs its own event loop until it closes; nobody would close it here.
void closePopupsWhileRunning(QWidget* window)
{
    // Belongs to the window and goes with it. Its ticks also arrive inside a menu's own loop,
    // which is what lets the blocked click return.
    auto* closer = new QTimer(window);
    QObject::connect(closer, &QTimer::timeout, [] {
        // Closes one popup per tick, so nested menus take several ticks.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer->start(100);
}

DashboardView* showWindow()
{
    BrandStyle::applyApplication();
    auto* view = new DashboardView(Store::shared());
    view->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    view->setWindowTitle(QStringLiteral("NUBRIK – Klicktest"));
    BrandStyle::applyRoot(view);
    view->resize(kWindowSize);
    view->move(100, 100);
    view->show();
    view->raise();
    view->activateWindow();
    closePopupsWhileRunning(view);
    // The clicks look up widgets by position, so the layout must have settled before the caller
    // starts.
    wait(1.2);
    return view;
}

// One mouse event delivered where a real one would land: the deepest widget under the point,
// from where it travels up to the parents that do not take it.
void send(QWidget* window, QEvent::Type type, QPoint point)
{
    // Gives nothing where no child lies under the point; the window itself then takes the event.
    QWidget* target = window->childAt(point);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, point);
    // Qt expects the buttons held after the event: the left one for a press, none for a release.
    // The button that caused the event is the left one both times.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, QPointF(point), QPointF(window->mapToGlobal(point)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    // Follows the press and the release alike, so a click takes at least 60 ms.
    wait(0.03);
}

void click(QWidget* window, QPoint point)
{
    send(window, QEvent::MouseButtonPress, point);
    send(window, QEvent::MouseButtonRelease, point);
}

// Rejects every dialog a click opened; whether there was one.
bool rejectOpenDialogs()
{
    bool found = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // A dialog that was rejected earlier may still exist but is hidden; without this test it
        // would be reported again for each later click.
        if (dialog && dialog->isVisible()) {
            dialog->reject();
            found = true;
        }
    }
    return found;
}

// The sidebar's section settings as they were before the clicks: the test measures the
// sidebar, it leaves the user's open and closed sections as it found them.
class SavedSidebar {
public:
    SavedSidebar()
    {
        // Reads the stored value, not the effective one, so a key the user never set is kept as
        // nothing.
        for (const Defaults::Key* key : SidebarModel::keys())
            before.append(Defaults::shared().stored(*key));
    }

    void restore() const
    {
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Defaults::Key& key = *SidebarModel::keys().at(i);
            // A key without a stored value is removed again instead of being written, so it goes
            // on following its default.
            if (before[i])
                Defaults::shared().set(key, *before[i]);
            else
                Defaults::shared().remove(key);
        }
    }

private:
    QList<std::optional<QVariant>> before;
};

// Writes the result files of a run and collects the failures, so one file that cannot be written
// does not keep the others from being tried. The status is known only at `finish`.
class Writer {
public:
    explicit Writer(const QString& folder) : folder(folder) {}

    void write(const QString& name, const QByteArray& data)
    {
        // A returned text is the reason of the failure; nothing means the file was written.
        if (const auto why = AtomicFile::replaceEntry(folder.filePath(name), data))
            fail(name, *why);
    }

    void writePicture(const QString& name, const QImage& picture)
    {
        QString error;
        if (!PngFile::write(folder.filePath(name), picture, &error))
            fail(name, error);
    }

    void fail(const QString& name, const QString& reason)
    {
        failures.append(QStringLiteral("Fehler: %1: %2").arg(name, reason));
    }

    // Names each failed file on standard error; the mode's exit status.
    int finish() const
    {
        for (const QString& failure : failures)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        return failures.isEmpty() ? 0 : 1;
    }

private:
    QDir folder;
    QStringList failures;
};

QRect frameOnScreen(const QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenTop = screen ? screen->geometry().top() : 0;
    // Makes the height relative to the top of the primary screen: with a screen top of 40, a frame
    // at 100 is reported at 60. Without a screen it stays as it is.
    return window->frameGeometry().translated(0, -screenTop);
}

int rowScan(QWidget* window, const QString& folder)
{
    QDir().mkpath(folder);
    Writer writer(folder);
    window->raise();
    wait(0.5);
    // Taken before the first click, so picture and frame show the window the clicked heights refer
    // to.
    writer.writePicture(ClickTestRules::kScreenFile, window->grab().toImage());
    const int contentHeight = window->height();
    writer.write(ClickTestRules::kFrameFile,
                 ClickTestRules::frameText(frameOnScreen(window), contentHeight).toUtf8());

    QString log = ClickTestRules::kHeading;
    const SavedSidebar sidebar;
    DashboardSelection& selection = DashboardSelection::shared();
    for (int h : ClickTestRules::rowHeights(contentHeight)) {
        // Cleared before each click, so the logged item was chosen by this click and is not left
        // over from a row above.
        selection.setItem(std::nullopt);
        click(window, {kRowX, h});
        wait(0.15);
        const bool dialog = rejectOpenDialogs();
        // Gives the rejected dialog time to disappear before the next click.
        if (dialog)
            wait(0.3);
        log += ClickTestRules::clickLine(h, selection.item(), dialog);
    }
    sidebar.restore();
    writer.write(ClickTestRules::kClicksFile, log.toUtf8());
    return writer.finish();
}

int sectionSweep(QWidget* window)
{
    Defaults& settings = Defaults::shared();
    const SavedSidebar sidebar;
    // All three sections start open, whatever the user had, so the first click on a header shows
    // as a change to closed.
    for (const Defaults::Key* key : kSectionKeys)
        settings.set(*key, true);
    wait(0.5);

    QList<std::pair<QString, int>> counts;
    // A list instead of a map keeps the sections in the order in which they were first hit.
    const auto count = [&counts](const QString& key) {
        for (auto& entry : counts) {
            if (entry.first == key) {
                ++entry.second;
                return;
            }
        }
        counts.append({key, 1});
    };
    for (int h : ClickTestRules::sweepHeights(window->height())) {
        QList<bool> open;
        // Read anew for each height, because the previous click may have changed them.
        for (const Defaults::Key* key : kSectionKeys)
            open.append(settings.boolValue(*key));
        click(window, {kSweepX, h});
        wait(0.2);
        for (qsizetype i = 0; i < kSectionKeys.size(); ++i) {
            if (settings.boolValue(*kSectionKeys[i]) == open[i])
                continue;
            count(QString::fromUtf8(kSectionKeys[i]->name));
            // Leaves a section closed after each hit. If three heights meet the same header, the
            // first closes it, the next two open it and are undone here, and its count is 3.
            settings.set(*kSectionKeys[i], false);
        }
        wait(0.05);
    }

    sidebar.restore();
    std::printf("%s\n", qPrintable(ClickTestRules::sweepLine(counts)));
    // The counts do not affect the status; judging them is left to whoever reads the line.
    return 0;
}
}

std::optional<int> ClickTest::runIfRequested(const QStringList& arguments)
{
    const QLatin1String flag("--clicktest");
    if (!arguments.contains(flag))
        return std::nullopt;
    const std::optional<QStringList> values = DiagnosticModes::values(arguments, DiagnosticModes::Mode::clickTest);
    if (!values) {
        std::fprintf(stderr, "%s\n", qPrintable(kUsage));
        return 2;
    }
    QWidget* window = showWindow();
    if (arguments.contains(QLatin1String("--side")))
        return sectionSweep(window);
    // The sweep writes no files, so the folder is read only on this path.
    return rowScan(window, values->first());
}
