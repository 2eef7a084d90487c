// Preview windows give their memory back. The real `nubrik` on its own Xvfb with openbox (the
// xcb platform, as nubrik-startup-bench runs it), in a fresh home with five one-page sites as
// projects. Five rounds: the five previews opened one after the other, each until both its
// views loaded, then closed through the window manager; 30 s after the last close the app's
// resident and proportional size against before the first preview, and how many processes of
// the web engine still run. Also the first page of the first pair: in the first round and when
// opened again. The app is driven by nubrik-preview-driver.so, which it loads with LD_PRELOAD.
// With "--in-process" the app runs the web engine itself, as before the preview process, for
// comparison. How to build and run it: bench/README.md.
#include "ProcessMemory.h"
#include "XDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
constexpr int kSites = 5;
constexpr int kRounds = 5;
constexpr int kSettleSeconds = 12;
constexpr int kAfterCloseSeconds = 30;
constexpr int kLoadLimitMs = 60000;
constexpr int kLargestShown = 12;
constexpr long kGrowthGoalMb = 5;
constexpr qint64 kFirstPageGoalMs = 3000;

// One line of the driver's answer; empty after a minute without one.
QByteArray answer(QLocalSocket& driver)
{
    while (!driver.canReadLine())
        if (!driver.waitForReadyRead(kLoadLimitMs))
            return {};
    return driver.readLine().trimmed();
}

// The processes below `root` that belong to the preview: its own process and the engine's
// helpers.
QList<qint64> engineBelow(qint64 root)
{
    QList<qint64> found;
    QList<qint64> parents{root};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray stat = ProcessMemory::procFile(pid, "stat");
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() < 2 || fields[1].toLongLong() != parent)
                continue;
            parents.append(pid.toLongLong());
            const QByteArray command = ProcessMemory::procFile(pid, "cmdline");
            if (command.contains("QtWebEngineProcess") || command.contains("--vorschau-prozess"))
                found.append(pid.toLongLong());
        }
    }
    return found;
}

// Of the processes seen below the app, those that still run (one that lost its parent too).
int stillRunning(const QSet<qint64>& seen)
{
    return int(std::count_if(seen.begin(), seen.end(), [](qint64 pid) {
        const QByteArray stat = ProcessMemory::procFile(QString::number(pid), "stat");
        return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
    }));
}

long engineResidentMb(const QSet<qint64>& seen)
{
    long kb = 0;
    for (const qint64 pid : seen)
        kb += ProcessMemory::residentKb(QString::number(pid));
    return kb / 1024;
}

// Closes the window titled `title` as its close button would: the window manager is asked to.
class WindowManager {
public:
    explicit WindowManager(const QString& display) : x11(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
        clients = atom("_NET_CLIENT_LIST");
        name = atom("_NET_WM_NAME");
        utf8 = atom("UTF8_STRING");
        close = atom("_NET_CLOSE_WINDOW");
    }
    ~WindowManager() { xcb_disconnect(x11); }

    bool closeWindow(const QString& title)
    {
        const QByteArray list = property(root, clients, XCB_ATOM_WINDOW);
        const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
        for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            if (QString::fromUtf8(property(windows[i], name, utf8)) != title)
                continue;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = windows[i];
            message.type = close;
            message.data.data32[1] = 2; // from a pager, as a user's click
            xcb_send_event(x11, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(x11);
            return true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* text)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, uint16_t(qstrlen(text)), text), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t key, xcb_atom_t type)
    {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(x11, xcb_get_property(x11, 0, window, key, type, 0, 4096), nullptr), &std::free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t* x11;
    xcb_window_t root = 0;
    xcb_atom_t clients = 0, name = 0, utf8 = 0, close = 0;
};

struct Sizes {
    long residentMb = 0;
    long pssMb = 0;
};

Sizes sizesOf(qint64 pid)
{
    const QString id = QString::number(pid);
    return {ProcessMemory::residentKb(id) / 1024, ProcessMemory::pssKb(id) / 1024};
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    XDesktop::Desktop desktop;
    if (!desktop.start()) {
        std::fprintf(stderr, "Xvfb with openbox did not start (both must be installed)\n");
        return 1;
    }
    QLocalServer server;
    server.listen(QDir::temp().filePath(QStringLiteral("nubrik-preview-driver-%1").arg(QCoreApplication::applicationPid())));
    QProcessEnvironment driven;
    driven.insert("LD_PRELOAD", NUBRIK_PREVIEW_DRIVER);
    driven.insert("NUBRIK_BENCH_DRIVER", server.fullServerName());
    XDesktop::Run nubrik(desktop.display, driven);
    if (!nubrik.start() || !server.waitForNewConnection(20000)) {
        std::fprintf(stderr, "nubrik did not start with the driver\n");
        return 1;
    }
    QLocalSocket* driver = server.nextPendingConnection();
    QList<QByteArray> projects;
    for (int number = 1; number <= kSites; ++number) {
        const QString folder = QStringLiteral("%1/seite%2").arg(nubrik.homePath()).arg(number);
        QDir().mkpath(folder);
        QFile page(folder + QStringLiteral("/index.html"));
        if (page.open(QIODevice::WriteOnly))
            page.write("<!doctype html><meta charset=utf-8><h1>Vorschau</h1><p>Eine Seite mit etwas Text.</p>");
        driver->write(QStringLiteral("add seite%1 %2\n").arg(number).arg(folder).toUtf8());
        projects.append(answer(*driver).mid(qstrlen("project ")));
    }
    QThread::sleep(kSettleSeconds);
    const Sizes before = sizesOf(nubrik.pid());
    std::printf("before the first preview: resident %ld MB, PSS %ld MB\n", before.residentMb, before.pssMb);
    if (app.arguments().contains(QStringLiteral("--in-process"))) {
        driver->write("in-process\n");
        if (answer(*driver) != "ok") {
            std::fprintf(stderr, "the preview module did not load into the app\n");
            return 1;
        }
    }

    WindowManager manager(desktop.display);
    QSet<qint64> engine;
    QList<qint64> firstPageMs;
    Sizes after;
    QList<long> residentAfter;
    for (int round = 1; round <= kRounds; ++round) {
        for (const QByteArray& project : std::as_const(projects)) {
            driver->write("show " + project + '\n');
            const QByteArray loaded = answer(*driver);
            if (!loaded.startsWith("loaded ")) {
                std::fprintf(stderr, "a preview did not load (%s)\n", loaded.constData());
                return 1;
            }
            if (project == projects.first())
                firstPageMs.append(loaded.mid(qstrlen("loaded ")).toLongLong());
        }
        QThread::sleep(2);
        for (const qint64 pid : engineBelow(nubrik.pid()))
            engine.insert(pid);
        const long openMb = sizesOf(nubrik.pid()).residentMb;
        const long engineMb = engineResidentMb(engine);
        for (int number = 1; number <= kSites; ++number)
            manager.closeWindow(QStringLiteral("Vorschau: seite%1").arg(number));
        QThread::sleep(kAfterCloseSeconds);
        after = sizesOf(nubrik.pid());
        residentAfter.append(after.residentMb);
        std::printf("round %d: five previews open: app %ld MB, engine %ld MB; %d s after closing: app %ld MB resident, "
                    "%ld MB PSS, engine processes %d\n",
                    round, openMb, engineMb, kAfterCloseSeconds, after.residentMb, after.pssMb, stillRunning(engine));
    }
    ProcessMemory::printLargest(QString::number(nubrik.pid()), kLargestShown);

    const qint64 reopenedMs = *std::max_element(firstPageMs.begin() + 1, firstPageMs.end());
    std::printf("first page of the first pair, first preview: %lld ms (goal at most %lld ms)\n", firstPageMs.first(),
                kFirstPageGoalMs);
    std::printf("first page of the first pair, opened again (slowest of %d): %lld ms (goal at most %lld ms)\n",
                kRounds - 1, reopenedMs, kFirstPageGoalMs);
    std::printf("resident growth from the first to the last round: %+ld MB (goal at most %ld MB)\n",
                residentAfter.last() - residentAfter.first(), kGrowthGoalMb);
    std::printf("after the last preview closed: resident %+ld MB, PSS %+ld MB, engine processes %d\n",
                after.residentMb - before.residentMb, after.pssMb - before.pssMb, stillRunning(engine));
    return 0;
}
