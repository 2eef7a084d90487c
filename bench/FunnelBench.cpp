// The logo picker redraws all six marks on every keystroke of the name: measures and renders
// the six variants to SVG, and one mark to PNG, after one warm-up call each.
// Goals: all six SVGs, measure included, in at most 2 ms together; one PNG in at most 10 ms.
#include "app/Brand.h"
#include "funnel/model/LogoMaker.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRounds = 200;

struct Figures {
    double median = 0;
    double best = 0;
};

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
    return {times[times.size() / 2], times.front()};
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
    return svg.median <= 2 && png.median <= 10 ? 0 : 1;
}
