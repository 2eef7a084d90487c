// Publishing and the quality box, as the user meets them:
// - the ZIP export of a 50 MB site of 2,000 files whose project also holds a 300 MB
//   node_modules, started from the publish sheet's model: its time (goal at most 4 s) and the
//   longest main-thread stall meanwhile (a 1 ms timer's largest lateness, goal at most 16 ms);
// - the quality box with two 1440 x 4000 screenshots: its first draw (goal at most 120 ms), when
//   the shots arrive from the background, and a redraw (goal at most 5 ms).
// Works in a temporary HOME and TMPDIR with the system's rsync and zip.
//
//   nubrik-publish-bench

#include "ScreenBench.h"
#include "board/PublishSheetModel.h"
#include "notch/views/QualityBox.h"
#include "notch/views/ScreenshotTile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

namespace {
void fill(const QString& folder, int files, qsizetype bytesEach, const QString& name)
{
    QDir().mkpath(folder);
    QByteArray block(bytesEach, Qt::Uninitialized);
    for (int index = 0; index < files; ++index) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        QFile file(folder + QStringLiteral("/%1-%2.bin").arg(name).arg(index));
        file.open(QIODevice::WriteOnly);
        file.write(block);
    }
}

void exportBench(const QString& root)
{
    const QString projectFolder = root + QStringLiteral("/projekt");
    QDir().mkpath(projectFolder);
    QFile index(projectFolder + QStringLiteral("/index.html"));
    index.open(QIODevice::WriteOnly);
    index.write("<!doctype html><title>Bench</title>");
    index.close();
    for (int folder = 0; folder < 20; ++folder)
        fill(projectFolder + QStringLiteral("/seiten/%1").arg(folder), 100, 25 * 1024, QStringLiteral("teil"));
    for (int folder = 0; folder < 30; ++folder)
        fill(projectFolder + QStringLiteral("/node_modules/paket-%1").arg(folder), 100, 100 * 1024, QStringLiteral("modul"));

    Project project;
    project.name = QStringLiteral("Bench");
    project.path = projectFolder;
    PublishSheetModel model(project);
    model.showReport(std::nullopt);

    BenchKit::StallProbe probe;
    QObject::connect(&model, &PublishSheetModel::changed, [&] {
        if (!model.isBusy())
            QCoreApplication::quit();
    });
    QElapsedTimer clock;
    clock.start();
    probe.start();
    model.exportZip(root + QStringLiteral("/bench.zip"));
    QCoreApplication::exec();
    probe.stop();
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("ZIP export: %.2f s (goal <= 4 s), %s\n", seconds, qPrintable(model.message().value_or(QString())));
    std::printf("longest main-thread stall %lld ms (goal <= 16 ms)\n", static_cast<long long>(probe.longestMs()));
}

void boxBench(const QString& root)
{
    Project project;
    project.name = QStringLiteral("Bench");
    project.path = root + QStringLiteral("/box");
    QDir().mkpath(project.path + QStringLiteral("/.nb/screens"));
    for (const char* name : {"start-390.png", "start-1440.png"}) {
        QImage shot(1440, 4000, QImage::Format_RGB32);
        QPainter painter(&shot);
        for (int band = 0; band < 40; ++band)
            painter.fillRect(0, band * 100, 1440, 100, QColor::fromHsv(band * 9, 80, 230));
        painter.end();
        shot.save(project.path + QStringLiteral("/.nb/screens/") + QLatin1String(name));
    }
    PipelineTask task;
    task.addComment(QStringLiteral("Automatische Qualitätsprüfung: bestanden."));

    QElapsedTimer clock;
    clock.start();
    QualityBox box(task, project);
    box.resize(700, 420);
    QImage canvas(box.size(), QImage::Format_ARGB32_Premultiplied);
    box.render(&canvas);
    const double first = clock.nsecsElapsed() / 1e6;
    // The shots arrive from the background; then a redraw draws them.
    const auto decoded = [&box] {
        for (ScreenshotTile* tile : box.tiles())
            if (!tile->image(1))
                return false;
        return true;
    };
    while (!decoded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double arrived = clock.nsecsElapsed() / 1e6;
    box.render(&canvas);
    clock.restart();
    box.render(&canvas);
    const double again = clock.nsecsElapsed() / 1e6;
    std::printf("quality box, two 1440 x 4000 shots: first draw %.1f ms (goal <= 120 ms), shots decoded after %.0f ms, "
                "redraw %.2f ms (goal <= 5 ms)\n",
                first, arrived, again);
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::home, BenchKit::ScreenBench::Look::plain);
    qputenv("TMPDIR", bench.home.path().toUtf8());
    exportBench(bench.home.path());
    boxBench(bench.home.path());
    return 0;
}
