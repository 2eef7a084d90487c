#pragma once
#include "projects/FunnelConfig.h"

#include <QString>

// "BRIEFING.md" of a funnel project: what the customer told the wizard, the one source of facts
// for the building agent. Pure functions of the written document; the one-shot prompts use the
// same text.
namespace FunnelBriefing {
QString briefing(const FunnelConfig& config);
// The interview section: the answered questions in force, then the fixed sentence.
QString depthMD(const FunnelConfig& config);
// The brand section, given the palette's and the font pair's names.
QString brandMD(const FunnelConfig& config, const QString& paletteName, const QString& fontPairName);
}
