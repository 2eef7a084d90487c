#pragma once

// Section "Funnel-Hack: Schriften und Funnel-Typ": free fonts stay, commercial ones give way
// to the closest free family with a licence hint that reaches the builder draft, the analysis
// prompt and the briefing, and the type of a scanned funnel is guessed from its steps. Works on
// values only.
namespace FunnelHackChecks {
void run();
}
