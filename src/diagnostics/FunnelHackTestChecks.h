#pragma once
#include "funnel/scan/FunnelScanResult.h"
#include "funnelscan/FunnelScanRun.h"

#include <QString>
#include <optional>

// The checks of the funnel-hack test mode, one group per scan and three on the app's own
// handling of recordings, each printing its check lines. Main thread.
namespace FunnelHackTestChecks {
// What one scan left: its exit status, the result in its folder, and the run's closing text
// and thumbnails, read before the next scan starts.
struct Outcome {
    std::optional<int> exit;
    QString folder;
    std::optional<FunnelScanResult> result;
    std::optional<QString> finalMessage;
    QList<FunnelScanRun::Thumb> thumbs;
};

// Scan A, without opt-in: stops at the form with screenshots, video and design values.
void withoutOptin(const Outcome& a);
// Scan B, with opt-in and without video: stops before payment; the builder prefill, colours,
// fonts and the analysis prompt made of it (no lines when B left no result).
void withOptin(const Outcome& b);
// Scan W, with the forced WebCodecs encoder: the video file and which player takes it.
void forcedEncoder(const Outcome& w);
// Scan C, aborted after its first page.
void aborted(const Outcome& c);
// Scan D, at an address where nothing listens.
void unreachable(const Outcome& d);
// The closing texts of a missing browser and a call error.
void exitMessages();
// A's folder packed by `zip` and imported as a recording; a broken archive refused.
void recordings(const QString& work, const Outcome& a);
// The rules block written twice into one project folder lands there once.
void rules(const QString& work, const QString& startUrl);
}
