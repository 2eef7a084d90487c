#pragma once
#include "funnel/assist/BriefCheck.h"
#include "projects/FunnelConfig.h"
#include "funnel/model/FunnelWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FunnelDraft;

// The rules of the wizard's last step "Prüfen": the decisions card, the gaps worth showing,
// the files a build writes, the two switches kept in the depth answers, the question about
// files that exist already and the texts of the result card. Pure functions over a document,
// except the two that change the draft. Main thread for those, any thread for the rest.
namespace SummaryModel {
inline const QString kSparen = QStringLiteral("sparen");
inline const QString kAutopilot = QStringLiteral("autopilot");
inline const QString kFrameworkMissing =
    QStringLiteral("Framework nicht installiert – das Projekt bekommt die Basis-Regeln.");

struct Row {
    QString label;
    QString value;
    bool operator==(const Row&) const = default;
};

// "Codex" for the agent "codex", "Claude Code" for any other.
QString agentLabel(const FunnelConfig& config);
// "mit Framework" or "Basis-Regeln".
QString rulesLabel(const FunnelConfig& config);
QString startValue(const FunnelConfig::Start& start);
// The art direction, or the palette with its fonts and logo choice.
QString styleValue(const FunnelConfig& config);
// "Projekt", "Start", "Funnel", "Stil", "Angebot", "Kontakt", "Technik".
QList<Row> rows(const FunnelConfig& config);

// One of the two gap sections, or none.
struct GapSection {
    QString title;
    bool blocking = false;
    QList<BriefCheck::Gap> gaps;
};
// Every blocking gap when there is one; else the first three others; else nothing.
std::optional<GapSection> gapSection(const QList<BriefCheck::Gap>& gaps);

// "Technik: <agent>, <rules>", the folded technique settings' label.
QString techLabel(const FunnelConfig& config);
// The label of the start-the-agent checkbox.
QString startAgentLabel(const FunnelConfig& config);

// The document a build writes: without an installed framework it gets the basic rules.
FunnelConfig buildable(FunnelConfig config, bool frameworkInstalled);
// Whether the build falls back to the basic rules.
bool frameworkMissing(const FunnelConfig& config, bool frameworkInstalled);

struct PlannedFile {
    QString path;
    bool exists = false;
    bool operator==(const PlannedFile&) const = default;
};
// The planned files of the document in their order, each marked when it exists already.
QList<PlannedFile> files(const FunnelConfig& config);

// A depth switch reads on only for the value "1".
bool isOn(const FunnelConfig& config, const QString& key);
// On writes "1", off removes the key; a missing depth dictionary is made first.
FunnelConfig switched(FunnelConfig config, const QString& key, bool on);
// Writes the switch into the draft; the wizard stays where it is.
void setSwitch(FunnelDraft& draft, const QString& key, bool on);
// Sends the wizard to a step (a gap's "Ergänzen").
void goTo(FunnelDraft& draft, int step);

// The question before a build replaces or keeps existing files. The first button is the
// default, the last cancels; `overwrite` holds the choice of the two others.
struct Alert {
    QString message;
    QString details;
    QStringList buttons;
    QList<bool> overwrite;
};
inline constexpr int kListedConflicts = 8;
// `holdsProject`: the folder has a "funnel-builder.json" of an earlier build.
Alert conflictAlert(const QStringList& existing, bool holdsProject);
bool holdsProject(const FunnelConfig& config);

// "Fertig: N Dateien geschrieben[, M vorhandene behalten]."
QString resultTitle(const FunnelWriter::Result& result);
// The framework log's last three non-empty lines; nothing without a log or lines.
std::optional<QString> logTail(const std::optional<QString>& log);
}
