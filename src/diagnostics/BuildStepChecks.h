#pragma once

// Section "Stufen und Briefing": the four build steps of a web project (made once, taken in
// order, blocked while one is in review), the step prompt, which steps have a site, an
// aborted run going back to "Bereit", and "BRIEFING.md" (required questions, loss-free
// re-reading, filling the brief, never overwriting a foreign file). Works on the shared
// project store with saving off and puts the store back at its end, saving on again.
namespace BuildStepChecks {
void run();
}
