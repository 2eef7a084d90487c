// The logo picker redraws all six marks on every keystroke of the name: measures and renders
// the six variants to SVG, and one mark to PNG, after one warm-up call each.
// Goals: all six SVGs, measure included, in at most 2 ms together; one PNG in at most 10 ms.
//
// The project write of a 40-page funnel with a generated logo, each run into a fresh folder
// under the temporary folder, after one warm-up. Goals: median of 50 writes at most 25 ms and
// the slowest at most 60 ms; making all files in memory at most 10 ms; the planned files and
// conflicts that the wizard asks for on every redraw at most 1 ms together.
#include "app/Brand.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRounds = 200;

struct Figures {
    double median = 0;
    double best = 0;
    double worst = 0;
};

// Milliseconds of `work` over `rounds` runs after one warm-up.
Figures repeat(int rounds, const std::function<void(int)>& work)
{
    work(-1);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        work(round);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

FunnelConfig fortyPages(const QString& folder)
{
    FunnelConfig config;
    config.project.name = QStringLiteral("Müller & Söhne GmbH");
    config.project.folder = folder;
    config.content.offer = QStringLiteral("Ein Kurs über gutes Brot");
    for (int page = 0; config.funnel.pages.size() < 40; ++page)
        config.funnel.pages.append({QStringLiteral("seite-%1").arg(page), QStringLiteral("Seite %1").arg(page),
                                    QStringLiteral("Ziel"), QStringLiteral("Weiter"), true, false, false});
    return config;
}

// Milliseconds of `work` over kRounds rounds, each name a little longer as while typing.
Figures measure(const std::function<void(const QString&)>& work)
{
    const QString full = QStringLiteral("Anna Schmidt Fotografie");
    work(full);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const QString name = full.left(1 + round % full.size());
        QElapsedTimer clock;
        clock.start();
        work(name);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Brand::registerFonts();
    const auto six = [](const QString& name) {
        for (const auto& settings : LogoMaker::variants(name, QStringLiteral("Inter Tight"), QStringLiteral("JetBrains Mono")))
            LogoMaker::svg(settings, QStringLiteral("#f2f3f4"), QStringLiteral("#c8ff3d"), QStringLiteral("#0a0a0a"),
                           QStringLiteral("system-ui, sans-serif"));
    };
    const auto onePng = [](const QString& name) {
        const auto settings = LogoMaker::variants(name, QStringLiteral("Inter Tight"), QStringLiteral("Inter Tight"))[2];
        LogoMaker::png(settings, QStringLiteral("#f2f3f4"), QStringLiteral("#c8ff3d"), QStringLiteral("#0a0a0a"));
    };
    const Figures svg = measure(six);
    const Figures png = measure(onePng);
    std::printf("six SVGs with measure: median %.3f ms, best %.3f ms (goal <= 2 ms)\n", svg.median, svg.best);
    std::printf("one PNG:               median %.3f ms, best %.3f ms (goal <= 10 ms)\n", png.median, png.best);

    QTemporaryDir root;
    const Figures write = repeat(50, [&](int round) {
        FunnelWriter::write(fortyPages(root.filePath(QStringLiteral("p%1").arg(round))), false, false);
    });
    const FunnelConfig config = fortyPages(root.filePath(QStringLiteral("p0")));
    const Figures inMemory = repeat(50, [&](int) {
        FunnelWriter::files(FunnelWriter::writtenDocument(config, QDateTime::currentDateTimeUtc()));
    });
    const Figures planned = repeat(200, [&](int) {
        FunnelWriter::plannedFiles(config);
        FunnelWriter::conflicts(config);
    });
    std::printf("project write:         median %.3f ms, slowest %.3f ms (goals <= 25 ms, <= 60 ms)\n", write.median,
                write.worst);
    std::printf("files in memory:       median %.3f ms (goal <= 10 ms)\n", inMemory.median);
    std::printf("planned and conflicts: median %.3f ms (goal <= 1 ms)\n", planned.median);
    const bool writeMet = write.median <= 25 && write.worst <= 60 && inMemory.median <= 10 && planned.median <= 1;
    return svg.median <= 2 && png.median <= 10 && writeMet ? 0 : 1;
}
