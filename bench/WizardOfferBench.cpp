// The offer step on every keystroke: a fully filled freebie draft with six own questions, one
// character typed into the offer, from the draft's change to the refreshed step, on the main
// thread (median of 200 at most 8 ms).
//
//   nubrik-wizard-offer-bench [rounds, default 200]

#include "ScreenBench.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelStepContentModel.h"
#include "funnel/wizard/views/FunnelStepContent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {
FunnelConfig filledFreebie(FunnelConfig config)
{
    config.funnel.type = QStringLiteral("freebie");
    config.content.offer = QStringLiteral("Ein Leitfaden für ruhige Abende mit kleinen Kindern");
    config.content.audience = QStringLiteral("Eltern von Kindern unter sechs Jahren");
    config.content.outcome = QStringLiteral("Feste Abläufe und weniger Streit vor dem Schlafengehen");
    config.content.price = QStringLiteral("kostenlos");
    QMap<QString, QString> depth;
    for (const DepthQuestion& question : FunnelDepth::all(FunnelType::freebie))
        depth.insert(question.id, QStringLiteral("Eine ausführliche Antwort mit echten Angaben zu ") + question.title);
    for (int slot = 1; slot <= 6; ++slot) {
        depth.insert(QStringLiteral("frage.%1").arg(slot), QStringLiteral("Eigene Frage %1?").arg(slot));
        depth.insert(QStringLiteral("antwort.%1").arg(slot), QStringLiteral("Antwort auf die eigene Frage %1").arg(slot));
    }
    config.depth = depth;
    return config;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 200);
    FunnelDraft::persist = false;
    FunnelDraft draft;
    draft.setConfig(filledFreebie(draft.config()));
    FunnelStepContent step(draft);
    BenchKit::showSettled(step, 720, 2400);

    std::vector<double> times;
    QString offer = draft.config().content.offer;
    for (int i = 0; i < rounds; ++i) {
        offer.append(QLatin1Char('a' + i % 26));
        QElapsedTimer timer;
        timer.start();
        FunnelStepContentModel::setText(draft, &FunnelConfig::Content::offer, offer);
        // The new layout and paint of the step count too.
        QApplication::processEvents();
        times.push_back(BenchKit::msSince(timer));
    }
    const double median = BenchKit::median(times);
    std::printf("offer keystroke to refreshed step: median %.3f ms (limit 8 ms) %s\n", median,
                median <= 8 ? "ok" : "TOO SLOW");
    return 0;
}
