#pragma once
#include "projects/FunnelConfig.h"

#include <QByteArray>
#include <QString>

// The agent-facing documents of a funnel project, each a pure function of the written
// document (slug, time and step filled in). German, UTF-8, every text ending in one line feed.
namespace FunnelDocuments {
// The main contact way: "E-Mail: …", "Termin-Link: …" or "WhatsApp: …", "(fehlt)" or
// "(Nummer fehlt)" for an empty value.
QString channelText(const FunnelConfig::Content& content);
// The WhatsApp opener, "(keiner)" without a number or text.
QString whatsappText(const FunnelConfig::Content& content);
// "Sie" only for exactly "sie", else "Du".
QString addressForm(const FunnelConfig::Content& content);
// "brand/portrait.<extension in lower case>"; empty without a portrait.
QString portraitPath(const FunnelConfig& config);

// "FUNNEL.md": the page plan and the build rules of the funnel type.
QString funnelMD(const FunnelConfig& config);
// "START-PROMPT.md": the agent's first prompt.
QString startPrompt(const FunnelConfig& config);
// "AGENTS.md": the short rules for the agent.
QString agentsMD(const FunnelConfig& config);
// "CLAUDE.md": points Claude Code at AGENTS.md and the pipeline.
QString claudeMD();
// "brand/brand.json": indented, keys sorted, "/" unescaped.
QByteArray brandJSON(const FunnelConfig& config);
// "brand/tokens.css"; names and colours lose what could end a CSS value or comment.
QString tokensCSS(const FunnelConfig& config);
// `value` without quotes, backslashes, semicolons, braces, angle brackets, "*/" and line breaks.
QString cssSafe(const QString& value);
}
