#pragma once

// Section "Ruhige Anzeige": a burst of 200 hook events from two sessions in 2 s must reach the
// screens as a handful of change signals, per store and per session, without reordering the
// session list; and the notch's hover zones open only from the pill, stay open over the screen
// edge and keep a margin below the opened panel. Measures real time: nothing else may run on
// the main thread while it does. The two sessions are removed again at its end.
namespace QuietDisplayChecks {
void run();
}
