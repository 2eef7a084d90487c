#pragma once
#include "funnel/scan/FunnelScanResult.h"
#include "records/Agent.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct Project;

// The rules of the scan result view: its texts, the order of the design values, and its two
// ways onward (the agent analysis and the funnel-builder draft). The view only shows these.
// Main thread.
namespace ScanResultPresenter {
using Pair = std::pair<QString, QString>;

// The host of the start address, else the address as it is.
QString title(const FunnelScanResult& result);
// "2 Schritte · Kein weiterer Schritt gefunden. · mit Opt-in"
QString summary(const FunnelScanResult& result);
// The project folder: the scan folder's parent.
QString projectFolder(const FunnelScanResult& result);
std::optional<Project> project(const FunnelScanResult& result);
// The project's agent, else the standard one.
Agent agent(const FunnelScanResult& result);
// "Analyse mit Claude starten"
QString analyseLabel(Agent agent);
// "Diesmal mit Codex"
QString otherAgentLabel(Agent agent);
// At most the first 10 colours, in their order.
QList<FunnelScanResult::Swatch> swatches(const FunnelScanResult& result);
// "<1 %" below 0.005, else the rounded percentage ("13 %").
QString shareText(double share);
// The colour of a code; mid grey when it does not parse.
QColor colour(const QString& code);
// "H1  Gotham · 48 px · 700"
QString fontLine(const FunnelScanResult::Font& font);
// The colour roles and spacing sorted by name in code-point order ("Z" before "a").
QList<Pair> roles(const FunnelScanResult& result);
QList<Pair> spacing(const FunnelScanResult& result);
// "72 px" beside its name.
QString spacingLine(const Pair& entry);
// The technology chips: label and value, then "LCP ~… ms" and "… MB gesamt" (these unframed).
struct Chip {
    QString text;
    bool outlined = true;
    bool operator==(const Chip&) const = default;
};
QList<Chip> chips(const FunnelScanResult& result);
// "%.1f MB gesamt" with a decimal comma: 3.26 gives "3,3 MB gesamt".
QString megabytesText(double megabytes);
// The German word of a transition ("cta" → "CTA"); anything else unchanged.
QString viaText(const QString& via);
// "3 Sektionen"
QString sectionsBadge(const FunnelScanResult::Step& step);
QString footnote();

// Writes the modelling rules into the project (a failure is passed over) and, after the
// question about a running session, starts the analysis with `agent`.
void analyse(const FunnelScanResult& result, Agent agent);
// Parks the builder's draft, fills a new one from the scan and selects the funnel builder.
void buildFunnel(const FunnelScanResult& result);
// The message the builder shows over the prefilled draft.
QString prefillMessage(const std::optional<QString>& fontNote);
}
