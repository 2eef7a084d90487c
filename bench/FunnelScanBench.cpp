// The app side of the funnel scan: 10,000 progress lines arriving at once (the longest stall of
// the main thread while they are handled; goal ≤ 16 ms) and `FunnelScanResult::load` of a
// 30-step scan (best of 20; goal ≤ 5 ms).
#include "funnel/scan/FunnelScanResult.h"
#include "funnelscan/FunnelScanRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Creates the parent folders first and replaces an existing file. If the file cannot be opened,
// nothing is written and the caller is not told.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Writes an executable shell script that takes the place of node: whatever arguments it gets, it
// prints a prepared file. The lines are made beforehand, so they arrive as fast as `cat` can
// deliver them.
QString standInNode(const QString& folder)
{
    QByteArray lines;
    for (int i = 1; i <= 10000; ++i)
        lines += QStringLiteral(R"({"step":%1,"msg":"Erfasse Schritt %1","event":"step","id":"s%2","thumb":"/tmp/t%2.jpg","kind":"inhalt"})")
                     .arg(i)
                     .arg(i % 40)
                     .toUtf8()
                 + "\n";
    write(folder + "/lines", lines);
    const QString node = folder + "/node";
    write(node, "#!/bin/sh\ncat \"" + (folder + "/lines").toUtf8() + "\"\n");
    // `write` sets no execute permission, and without it the script could not be started as a
    // program.
    QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return node;
}

// A 1 ms timer serves as the heartbeat: while the main thread is busy no tick gets through, so the
// gap between two ticks is the stall. Ticks at 3, 4 and 20 ms give gaps of 3, 1 and 16, and so 16.
qint64 longestStall(const QString& folder)
{
    const QString node = standInNode(folder);
    // Has to be set before `start`, so that the run finds the script. The lambda holds its own
    // copy of the path because it stays installed after this function returns.
    FunnelScanRun::nodeFinder() = [node] { return std::optional<QString>(node); };
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    FunnelScanRun::Options options;
    options.url = "https://funnel.example/";
    options.out = folder + "/out";
    FunnelScanRun::shared().start(options);
    // Started after `start` has returned, so the launch call itself is not measured. `last` is 0,
    // so the wait for the first tick counts as a gap.
    clock.start();
    tick.start(1);
    // Ticks and program output are handled only inside `processEvents`. The 5 ms limit brings
    // control back to check `running`, but a single long handler can overrun it, and the next tick
    // then shows that.
    while (FunnelScanRun::shared().running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return worst;
}

// Each step gets four picture files containing only the text "png", so they exist under the names
// listed in funnel.json but are not real images.
QString thirtyStepScan(const QString& folder)
{
    QJsonArray steps;
    for (int i = 1; i <= 30; ++i) {
        // `dir` runs from "steps/01" to "steps/30". The id below is cut from it with `mid(6)`,
        // since "steps/" has six characters, which gives "01" for the first step.
        const QString dir = QStringLiteral("steps/%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const char* file : {"desktop.png", "mobile.png", "above-the-fold-desktop.png", "above-the-fold-mobile.png"})
            write(folder + "/" + dir + "/" + file, "png");
        steps.append(QJsonObject{
            {"id", dir.mid(6)}, {"dir", dir}, {"url", "https://funnel.example/" + dir}, {"title", "Seite"},
            {"kind", "inhalt"},
            {"files", QJsonObject{{"desktop", "desktop.png"}, {"mobile", "mobile.png"},
                                  {"aboveTheFold", QJsonObject{{"desktop", "above-the-fold-desktop.png"},
                                                               {"mobile", "above-the-fold-mobile.png"}}}}},
            {"summary", QJsonObject{{"sections", QJsonArray{"Hero", "Nutzen", "Stimmen", "Preis", "FAQ"}},
                                    {"primaryCta", QJsonObject{{"text", "Jetzt sichern"}}}}}});
    }
    write(folder + "/funnel.json", QJsonDocument(QJsonObject{{"schemaVersion", 1}, {"steps", steps}}).toJson());
    return folder;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    std::printf("10.000 Fortschrittszeilen: längster Stillstand des Hauptthreads %lld ms (Ziel ≤ 16)\n",
                longestStall(scratch.path()));
    const QString scan = thirtyStepScan(scratch.path() + "/scan");
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer clock;
        clock.start();
        const auto result = FunnelScanResult::load(scan);
        // The time is read before the result is checked, so the check costs nothing in the
        // measurement. A missing result or a wrong step count ends the run with status 1 instead
        // of printing a time.
        best = std::min(best, clock.nsecsElapsed());
        if (!result || result->steps.size() != 30)
            return 1;
    }
    std::printf("load eines Scans mit 30 Schritten: %.2f ms (Ziel ≤ 5)\n", best / 1e6);
    return 0;
}
