// The style step of a custom-brand draft with the logo generator: one letter-spacing slider
// step, from the value to the redrawn six variant cards and two ground tiles (median of 200,
// at most 16 ms), and opening the step until it is shown and laid out (median of 20, at most
// 60 ms; the first opening is printed too).
//
//   nubrik-wizard-style-bench [rounds, default 200]

#include "ScreenBench.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/LogoGeneratorPanelModel.h"
#include "funnel/wizard/views/FunnelStepBrand.h"
#include "funnel/wizard/views/LogoGeneratorPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kOpenings = 20;

std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

FunnelConfig customBrand(FunnelConfig config)
{
    config.project.name = QStringLiteral("Atelier Lindgren");
    config.brand.paletteId = QStringLiteral("custom");
    config.brand.mode = QStringLiteral("light");
    config.brand.colors = {"#b4472a", "#ffffff", "#2f5d50", "#fbf6f0", "#f3ede6", "#221a16", "#b8aca4"};
    config.brand.logo.mode = QStringLiteral("generator");
    config.brand.logo.generator = LogoGeneratorPanelModel::variants(config).at(2);
    config.brand.logo.generator.text = QStringLiteral("Atelier Lindgren");
    return config;
}

double openOnce(FunnelDraft& draft)
{
    QElapsedTimer timer;
    timer.start();
    auto step = std::make_unique<FunnelStepBrand>(draft, noTool);
    step->resize(720, 2600);
    step->show();
    // Layout and the first paint run in the posted events.
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 200);
    FunnelDraft::persist = false;
    FunnelDraft draft;
    draft.setConfig(customBrand(draft.config()));

    std::vector<double> openings;
    for (int i = 0; i < kOpenings; ++i)
        openings.push_back(openOnce(draft));
    const double first = openings.front();
    const double open = BenchKit::median(openings);

    FunnelStepBrand step(draft, noTool);
    BenchKit::showSettled(step, 720, 2600);
    LogoGeneratorPanel* panel = step.generator();
    QSlider* slider = panel->spacingSlider();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        slider->setValue(LogoGeneratorPanelModel::kSpacingMin + (i * 7) % 360);
        // The refresh's layout and the marks' repaint run in the posted events.
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double drag = BenchKit::median(times);
    std::printf("letter-spacing step to redrawn marks: median %.3f ms (limit 16 ms) %s\n", drag,
                drag <= 16 ? "ok" : "TOO SLOW");
    std::printf("opening the style step: median %.3f ms, first %.3f ms (limit 60 ms) %s\n", open, first,
                open <= 60 ? "ok" : "TOO SLOW");
    return 0;
}
