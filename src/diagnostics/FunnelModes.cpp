/*
 * Maps each diagnostic mode of the funnel group to the routine that runs it and ends the process
 * with that routine's status. The caller asks inGroup first and then run; a mode outside the group
 * would end with 2.
 */
#include "FunnelModes.h"
#include "FunnelBenchmarks.h"
#include "FunnelChecks.h"
#include "FunnelExport.h"
#include "SelfTest.h"
#include "funnel/model/FunnelDraft.h"

using DiagnosticModes::Mode;

namespace {
int status(Mode mode, const QStringList& arguments)
{
    switch (mode) {
    case Mode::funnelExport:
        // No status from the export counts as success.
        return FunnelExport::runIfRequested(arguments).value_or(0);
    case Mode::baseTest:
        return FunnelBenchmarks::baseTest(arguments);
    case Mode::funnelSparse:
        return FunnelBenchmarks::sparse(arguments);
    case Mode::funnelLive:
        return FunnelBenchmarks::live(arguments);
    case Mode::funnelTest:
        return FunnelChecks::testRun(FunnelBenchmarks::valueAfter(arguments, QStringLiteral("--funnel-test")).value_or(QString()));
    default:
        return 2;
    }
}
}

bool FunnelModes::inGroup(Mode mode)
{
    // Must name the same modes as the switch in status.
    return mode == Mode::funnelExport || mode == Mode::baseTest || mode == Mode::funnelSparse || mode == Mode::funnelLive
           || mode == Mode::funnelTest;
}

void FunnelModes::run(Mode mode, const QStringList& arguments)
{
    // Has to come before the mode starts, so that no sample it makes is saved as the user's draft.
    FunnelDraft::persist = false;
    SelfTest::end(status(mode, arguments));
}
