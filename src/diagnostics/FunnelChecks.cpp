/*
 * Runs the groups of funnel checks in one fixed order, either in a scratch folder as part of the
 * suite or in a root named on the command line.
 */
#include "FunnelChecks.h"
#include "FunnelBriefChecks.h"
#include "FunnelShellChecks.h"
#include "FunnelWriterChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "TestRoot.h"
#include "funnel/model/FunnelDraft.h"

namespace {
// Written into every root the check run uses, so a rerun may empty it again.
const QString kMarker = QStringLiteral(".nubrik-funnel-test");
}

void SelfTest::funnelChecks(const QString& root)
{
    FunnelWriterChecks::writeEveryType(root);
    FunnelWriterChecks::rebuild(root);
    FunnelWriterChecks::contrast();
    FunnelBriefChecks::interview(root);
    FunnelShellChecks::pipeline(root);
    FunnelBriefChecks::prefill();
    FunnelShellChecks::autopilot();
    FunnelBriefChecks::replies();
    FunnelShellChecks::saver();
    FunnelWriterChecks::variantDesign(root);
    FunnelShellChecks::inbox();
    FunnelWriterChecks::presets();
}

void FunnelChecks::run()
{
    // Must come before the checks, because the prefill group changes the shared draft.
    FunnelDraft::persist = false;
    const ScratchFolder root(QStringLiteral("nubrik-funnel-"), ScratchFolder::Name::fullUuid);
    SelfTest::funnelChecks(root.path());
}

int FunnelChecks::testRun(const QString& root)
{
    // Decided before the root is marked or a check runs, since the interview group deletes
    // "<root>/auto". The marker set by claim lets the next run use the same root again.
    if (!TestRoot::usable(root, kMarker)) {
        SelfTest::title(TestRoot::refusal(root));
        return 1;
    }
    SelfTest::title(QStringLiteral("Funnel-Builder-Test"));
    TestRoot::claim(root, kMarker);
    SelfTest::funnelChecks(root);
    SelfTest::finish();
}
