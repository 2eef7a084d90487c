#pragma once
#include <QString>

// The self test's "Funnel-Builder" section: the sample funnel written as every type and read
// back, then the briefing, prefill, agent-reply, pipeline and app-shell rules the funnel work
// relies on. No agent, no network; files only below the given root.
namespace SelfTest {
// Every check of the section, in their fixed order, below `root` (made as needed). Main thread;
// throws nothing.
void funnelChecks(const QString& root);
}

namespace FunnelChecks {
// The suite's section: the draft's saving off for the rest of the process, the checks in a new
// "nubrik-funnel-<UUID>" in the temporary folder, removed afterwards.
void run();
// `nubrik --funnel-test <root>`: the checks alone in `root`, which must be new, empty or marked
// by an earlier run (else refused with 1, nothing deleted); ends with SelfTest::finish().
int testRun(const QString& root);
}
