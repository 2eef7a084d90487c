// The live preview: one scan (pages and stamp) of a site with 3,000 entries beside a
// node_modules of 50,000 files; the reload of a page with 30 assets (200 KB) in a desktop and a
// phone view, from the new stamp to both loads finished (median of 20), the first page of the
// first view pair (engine cold), and the memory of the app and the engine's processes with one
// and three pairs of views. Offscreen, in a temporary folder.
#include "ScreenBench.h"
#include "ProcessMemory.h"
#include "preview/PreviewFiles.h"
#include "preview/views/PreviewWeb.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {
// Creates missing parent folders first, so callers can name nested paths straight away. A file
// that can't be opened is skipped without a message.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// 150 folders with 19 files each give 150 + 2,850 = 3,000 entries. Of the 19, numbers 0, 3, 6 and
// so on up to 18 are html, so a folder has 7 pages and 12 stylesheets.
void makeScanSite(const QString& root)
{
    for (int folder = 0; folder < 150; ++folder)
        for (int file = 0; file < 19; ++file)
            write(QStringLiteral("%1/teil%2/datei%3.%4").arg(root).arg(folder).arg(file).arg(file % 3 ? "css" : "html"), "x");
    for (int package = 0; package < 500; ++package)
        for (int file = 0; file < 100; ++file)
            write(QStringLiteral("%1/node_modules/paket%2/f%3.js").arg(root).arg(package).arg(file), "x");
}

void benchScan(const QString& root)
{
    // The site is written before any clock starts, and all 20 runs scan the same unchanged files.
    makeScanSite(root);
    std::vector<double> times;
    std::vector<double> cpu;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = BenchKit::cpuMs();
        const PreviewFiles::Site site = PreviewFiles::scan(root);
        // Wall time is taken before the second CPU reading, so that reading is not part of it.
        // Comparing both medians shows how much of a scan was spent waiting rather than computing.
        times.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(BenchKit::cpuMs() - cpuStart);
        // Catches a run that was fast only because there was nothing to scan, for example when the
        // files could not be written.
        if (site.pages.isEmpty() || site.watch.stamp == 0)
            std::fprintf(stderr, "scan found nothing\n");
    }
    std::printf("scan (3,000 entries beside 50,000 in node_modules): median %.1f ms (CPU %.1f ms), max %.1f ms "
                "(goal <= 25 ms)\n",
                BenchKit::median(times), BenchKit::median(cpu), *std::max_element(times.begin(), times.end()));
}

// Ten rounds of a stylesheet, a script and a drawing make the 30 assets. Their padding of 6,000,
// 6,000 and 7,800 bytes adds up to 198,000, the 200 KB of the goal; it is spaces or an XML
// comment, so it adds size without content.
void makeReloadSite(const QString& root)
{
    QByteArray page = "<!doctype html><meta charset=utf-8><h1>Seite</h1>";
    for (int asset = 0; asset < 10; ++asset) {
        write(QStringLiteral("%1/stil%2.css").arg(root).arg(asset), QByteArray(6000, ' ') + "h1{color:#123}");
        write(QStringLiteral("%1/skript%2.js").arg(root).arg(asset), "var a" + QByteArray::number(asset) + "=1;" + QByteArray(6000, ' '));
        write(QStringLiteral("%1/bild%2.svg").arg(root).arg(asset),
              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><!--" + QByteArray(7800, 'x') + "--></svg>");
        page += QStringLiteral("<link rel=stylesheet href=stil%1.css><script src=skript%1.js></script><img src=bild%1.svg>")
                    .arg(asset)
                    .toUtf8();
    }
    write(root + "/index.html", page);
}

// Waits until both views finished as many loads as asked; false after a minute.
bool waitForLoads(const int& loads, int wanted)
{
    // The counter changes only through the loaded signals delivered by processEvents below, which
    // is why this loop has to keep the event loop turning.
    const QDeadlineTimer deadline(60000);
    while (loads < wanted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Compares again instead of returning the deadline's state, so a load that arrives in the last
    // pass still counts.
    return loads >= wanted;
}

struct Pair {
    std::unique_ptr<PreviewWeb> desktop;
    std::unique_ptr<PreviewWeb> phone;
};

// Both views add to the same counter, which the connections hold by reference, so it must outlive
// the views; benchReload declares it before its pairs for that reason.
Pair openPair(const QString& root, int& loads)
{
    Pair pair{std::make_unique<PreviewWeb>(root, 1440), std::make_unique<PreviewWeb>(root, 390)};
    pair.desktop->resize(800, 700);
    pair.phone->resize(390, 700);
    for (PreviewWeb* web : {pair.desktop.get(), pair.phone.get()}) {
        // Connected before follow asks for the page, so that the first load can't be missed.
        QObject::connect(web, &PreviewWeb::loaded, [&loads] { ++loads; });
        web->show();
        web->follow({QStringLiteral("index.html"), 1, false});
    }
    return pair;
}

void benchReload(const QString& root)
{
    makeReloadSite(root);
    int loads = 0;
    QElapsedTimer cold;
    // Started before the views are made, so the cold figure includes their construction and
    // whatever the engine needs to start.
    cold.start();
    std::vector<Pair> pairs;
    pairs.push_back(openPair(root, loads));
    if (!waitForLoads(loads, 2)) {
        std::fprintf(stderr, "the first page did not load\n");
        return;
    }
    std::printf("first page of the first pair (engine cold): %lld ms (goal <= 3000 ms)\n", cold.elapsed());
    // Read before the reloads, so the figure for one pair holds just the first page; the one for
    // three pairs also contains what 20 reloads left behind.
    const auto [app1, engine1] = ProcessMemory::appAndChildrenKb();

    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        // Waiting relative to the current count ties each run to its own two loads.
        const int before = loads;
        QElapsedTimer clock;
        clock.start();
        // The views were opened with stamp 1 and the runs use 2 to 21, so each run brings a stamp
        // the page has not had yet.
        for (const auto& web : {pairs[0].desktop.get(), pairs[0].phone.get()})
            web->follow({QStringLiteral("index.html"), 2.0 + run, false});
        if (!waitForLoads(loads, before + 2))
            return;
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("reload of 30 assets in both views: median %.0f ms, max %.0f ms (goal <= 300 ms)\n", BenchKit::median(times),
                *std::max_element(times.begin(), times.end()));

    for (int more = 0; more < 2; ++more)
        pairs.push_back(openPair(root, loads));
    // The counter runs on from the start: 2 first loads, 20 reloads in 2 views, and 2 new pairs
    // with 2 views each, 46 in all.
    waitForLoads(loads, 2 + 40 + 4);
    const auto [app3, engine3] = ProcessMemory::appAndChildrenKb();
    std::printf("memory with 1 pair: app %ld MB, engine %ld MB; with 3 pairs: app %ld MB, engine %ld MB\n", app1 / 1024,
                engine1 / 1024, app3 / 1024, engine3 / 1024);
}
}

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchKit::installModules();
    QApplication app(argc, argv);
    QTemporaryDir scanRoot;
    benchScan(scanRoot.path());
    QTemporaryDir reloadRoot;
    benchReload(reloadRoot.path());
    return 0;
}
