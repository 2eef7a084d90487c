#include "FunnelChecks.h"
#include "FunnelBriefChecks.h"
#include "FunnelShellChecks.h"
#include "FunnelWriterChecks.h"
#include "ScratchFolder.h"
#include "funnel/model/FunnelDraft.h"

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
    FunnelDraft::persist = false;
    const ScratchFolder root(QStringLiteral("nubrik-funnel-"), ScratchFolder::Name::fullUuid);
    SelfTest::funnelChecks(root.path());
}
