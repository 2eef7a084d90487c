#pragma once
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class FunnelDraft;

// The rules of the technique panel: the agent and hosting choices, the two rule cards with
// their texts and the Lovable switch. Every edit replaces the draft's document, so each one
// is saved, a repeated choice included. Main thread.
namespace FunnelStepTechModel {
// (shown text, stored value) pairs, in order.
using Options = QList<std::pair<QString, QString>>;

// One per agent in declaration order: "Claude Code" for "claude", "Codex" for "codex".
Options agents();
// "Vercel" for "vercel", "Noch offen" for "none".
Options hostings();
// The option's position; -1 for a value no option stores.
int row(const Options& options, const QString& value);

QString frameworkTitle();
// The framework card can be chosen only while a framework is installed.
bool frameworkEnabled(const std::optional<QString>& installedVersion);
// Its contents and version, or where to install it.
QString frameworkText(const std::optional<QString>& installedVersion);
QString basicTitle();
QString basicText();
QString lovableText();

void setAgent(FunnelDraft& draft, const QString& agent);
void setFramework(FunnelDraft& draft, bool framework);
void setHosting(FunnelDraft& draft, const QString& hosting);
void setLovable(FunnelDraft& draft, bool lovable);
}
