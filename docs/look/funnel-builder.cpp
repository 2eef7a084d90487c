// Renders docs/look/funnel-builder.png (the builder page on a fresh draft at step 1, with the
// strength meter's place and the preview's page flow on the right) and
// docs/look/funnel-builder-built.png (step 6 of "Yoga Retreat" in the palette "Mitternacht" after a
// demo build, its result card in view), over drafts that are never saved. The build writes
// into the look's temporary home, without fonts, framework or agent start.
#include "LookApp.h"
#include "projects/BasePrep.h"
#include "funnel/model/FunnelBuild.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "funnel/wizard/views/FunnelStepSummary.h"
#include "ui/views/BrandCard.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kWidth = 1180;
constexpr int kHeight = 820;

std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

void yogaRetreat(FunnelDraft& draft)
{
    draft.setName(QStringLiteral("Yoga Retreat"));
    draft.applyPalette(FunnelPresets::palettes().at(1));
    draft.applyFonts(FunnelPresets::fontPairs().at(1));
    FunnelConfig config = draft.config();
    config.content.offer = QStringLiteral("Fünf Tage Yoga und Stille an der Ostsee, für zwölf Leute");
    config.content.audience = QStringLiteral("Frauen zwischen 35 und 55, die viel arbeiten und endlich abschalten wollen");
    config.content.outcome = QStringLiteral("Fünf Tage, nach denen du wieder durchschläfst");
    config.brand.logo.mode = QStringLiteral("generator");
    config.step = 6;
    draft.setConfig(config);
}

void build(FunnelBuildRunner& runner)
{
    runner.setWork([](const FunnelConfig& config, bool overwrite) { return FunnelWriter::write(config, overwrite, false); },
                   [](const FunnelConfig& config, const QString& dir) { return BasePrep::prepare(config, dir, noTool); });
    runner.setStartAgent(false);
    QEventLoop wait;
    QObject::connect(&runner, &FunnelBuildRunner::finished, &wait, &QEventLoop::quit);
    if (runner.build([](const SummaryModel::Alert&, const FunnelBuildRunner::Answer& answer) { answer(0); }))
        wait.exec();
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    FunnelDraft::persist = false;

    FunnelDraft fresh;
    FunnelBuildRunner freshRunner(fresh);
    FunnelBuilderView start(fresh, freshRunner);
    start.resize(kWidth, kHeight);
    const bool first = look.save(start, QStringLiteral("funnel-builder.png"));

    FunnelDraft draft;
    yogaRetreat(draft);
    FunnelBuildRunner runner(draft);
    FunnelBuilderView page(draft, runner);
    page.resize(kWidth, kHeight);
    page.show();
    build(runner);
    QApplication::processEvents();
    QApplication::processEvents();
    // The result card sits at the end of the step: show the step scrolled to its bottom.
    if (auto* summary = qobject_cast<FunnelStepSummary*>(page.stepView()); summary && summary->resultCard())
        for (QScrollArea* scroll : page.findChildren<QScrollArea*>())
            if (scroll->widget()->isAncestorOf(summary))
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const bool built = look.save(page, QStringLiteral("funnel-builder-built.png"));
    return first && built ? 0 : 1;
}
