// The funnel builder page on the main thread, over a full draft in a temporary home:
//   - a keystroke in the offer field on step 3, until the step, the page's frame, the strength
//     meter and the preview are refreshed and painted (p95 of 200, at most 16 ms);
//   - a step change, until the new step view is made, laid out and painted (p95 of 40, at
//     most 100 ms);
//   - a build whose write takes 3 s: the longest gap between two turns of the event loop from
//     the request until the result is shown (at most 50 ms).
//
//   nubrik-funnel-builder-bench [rounds, default 200]

#include "ScreenBench.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/model/FunnelBuild.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "funnel/wizard/FunnelStepContentModel.h"
#include "funnel/wizard/views/FunnelBuilderView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kStepChanges = 40;
constexpr int kWriteMs = 3000;

FunnelConfig fullDraft(FunnelConfig config, const QString& home)
{
    config.project.name = QStringLiteral("Yoga Retreat");
    config.project.slug = QStringLiteral("yoga-retreat");
    config.project.folder = home + QStringLiteral("/Funnels/yoga-retreat");
    config.brand.paletteId = FunnelPresets::palettes().at(1).id;
    config.brand.colors = FunnelPresets::palettes().at(1).colors;
    config.brand.logo.mode = QStringLiteral("generator");
    config.content.offer = QStringLiteral("Fünf Tage Yoga und Stille an der Ostsee, für zwölf Leute");
    config.content.audience = QStringLiteral("Frauen zwischen 35 und 55, die viel arbeiten und abschalten wollen");
    config.content.outcome = QString();
    config.content.price = QStringLiteral("1.290 €");
    QMap<QString, QString> depth;
    for (const DepthQuestion& question : FunnelDepth::all(FunnelType::freebie))
        depth.insert(question.id, QStringLiteral("Eine ausführliche Antwort mit echten Angaben zu ") + question.title);
    config.depth = depth;
    config.step = 3;
    return config;
}

double p95(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, std::size_t(double(times.size()) * 0.95))];
}

double timed(const std::function<void()>& change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    BenchKit::settle();
    return double(timer.nsecsElapsed()) / 1e6;
}

void verdict(const char* what, double value, double limit)
{
    std::printf("%s: %.2f ms (limit %.0f ms) %s\n", what, value, limit, value <= limit ? "ok" : "TOO SLOW");
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 200);
    FunnelDraft::persist = false;
    FunnelDraft draft;
    draft.setConfig(fullDraft(draft.config(), bench.home.path()));
    FunnelBuildRunner runner(draft);
    FunnelBuilderView page(draft, runner);
    BenchKit::showSettled(page, 1180, 820);

    std::vector<double> keys;
    QString offer = draft.config().content.offer;
    for (int i = 0; i < rounds; ++i) {
        offer.append(QLatin1Char('a' + i % 26));
        keys.push_back(timed([&] { FunnelStepContentModel::setText(draft, &FunnelConfig::Content::offer, offer); }));
    }
    verdict("offer keystroke on step 3, p95", p95(keys), 16);

    std::vector<double> steps;
    for (int i = 0; i < kStepChanges; ++i) {
        FunnelConfig next = draft.config();
        next.step = 3 + (i + 1) % 4;
        steps.push_back(timed([&] { draft.setConfig(next); }));
    }
    verdict("step change, p95", p95(steps), 100);

    FunnelConfig last = draft.config();
    last.step = 6;
    draft.setConfig(last);
    BenchKit::settle();
    runner.setStartAgent(false);
    runner.setWork(
        [](const FunnelConfig& config, bool overwrite) {
            QThread::msleep(kWriteMs);
            return FunnelWriter::write(config, overwrite, false);
        },
        [](const FunnelConfig&, const QString&) { return std::optional<QString>(); });
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });
    QEventLoop wait;
    QObject::connect(&runner, &FunnelBuildRunner::finished, &wait, [&] {
        // The result's own repaint counts too.
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
    });
    beat.start();
    ticker.start();
    runner.build([](const SummaryModel::Alert&, const FunnelBuildRunner::Answer& answer) { answer(0); });
    wait.exec();
    ticker.stop();
    verdict("longest main-thread stall during a 3 s build", double(longest), 50);
    std::printf("result shown: %s\n", draft.lastResult() ? "yes" : "no");
    return 0;
}
