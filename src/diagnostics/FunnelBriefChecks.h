#pragma once
#include <QString>

// The funnel-builder checks of the briefing and of the agents' replies: a funnel whose look the
// agent develops and its interview, the briefing's gaps and strength, web-font stylesheets, the
// prefill from a website and from the business profile, and the parsers of the one-shot replies
// with the learned rules and the form addresses. No agent runs: the replies are fixed texts.
namespace FunnelBriefChecks {
// Checks 6 to 17: the "auto" funnel in "<root>/auto", its briefing, gaps, strength and replies.
void interview(const QString& root);
// Checks 29 to 32: reading a website, addresses, prefill and the business profile.
void prefill();
// Checks 34 to 39: opening ideas, drafts, visitors, learned rules and form addresses.
void replies();
}
