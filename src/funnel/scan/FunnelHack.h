#pragma once
#include "FunnelHackConfig.h"
#include "FunnelHackImport.h"
#include "records/Agent.h"

#include <QLatin1String>
#include <QList>
#include <QString>

struct FunnelScanResult;
struct Project;

// What is done with funnel scans: every scan lives in a registered project of its own, whose
// agent files carry the modelling rules; a recording the user brings as a ZIP archive becomes
// that project's "funnelhack" folder; a scan gives the agents' analysis prompt and a prefilled
// funnel-builder document. Keeps no state: everything lives in the project store and folders.
// Failures throw NubrikError with a German text.
namespace FunnelHack {
inline constexpr QLatin1String rulesStart{"<!-- nubrik:funnelhack -->"};
inline constexpr QLatin1String rulesEnd{"<!-- /nubrik:funnelhack -->"};
// The address as it goes into files and prompts: on one line, line breaks and other control
// characters turned into blanks.
QString oneLine(const QString& address);
// The host of `url`, or `url` itself when it has none.
QString hostOf(const QString& url);
// Registers (or finds) the project for the funnel at `url` under the projects folder, with its
// first CLAUDE.md, the AGENTS.md pointer, the Steckbrief and the rules, working with `agent`.
// Main thread. Steps done before a failure stay done.
Project createProject(const QString& url, Agent agent);
// A recording brought as a ZIP archive (FunnelHackImport).
using FunnelHackImport::importZip;
// The rules block pointing at the model funnel `url`, markers included, without a final line feed.
QString rulesBlock(const QString& url);
// Puts the rules block into the folder's CLAUDE.md and AGENTS.md: appended once, an existing
// block replaced in place; a file already naming `url` stays byte for byte.
void writeRules(const QString& folder, const QString& url);
// The German prompt that has an agent analyse the scan and model its own funnel on it.
QString analysisPrompt(const FunnelScanResult& result);
// The funnel-builder document a scan prefills (FunnelHackConfig).
using FunnelHackConfig::builderConfig;
using FunnelHackConfig::cta;
using FunnelHackConfig::goal;
// The registered projects holding "funnelhack/funnel.json", in the store's order.
QList<Project> scannedProjects();
}
