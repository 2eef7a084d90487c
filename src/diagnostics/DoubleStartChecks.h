#pragma once

// Section "Doppelstart-Schutz": the same agent start twice in a row is ignored, a session that
// already runs in a project is found, open critique goes on to the next build step, missing
// customer data alone sends no work back, and the design base, style kinds, page recipes and
// design prompts are read safely. Pure or in memory; the one session it adds to the live store
// goes again right after its check.
namespace DoubleStartChecks {
void run();
}
