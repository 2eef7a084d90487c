#pragma once
#include "projects/FunnelConfig.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <optional>

class FunnelDraft;

// The rules of the builder page's frame: which step shows, the six step chips, the footer's
// buttons and hint, the build button's label and gate, and the funnel menu's entries. The page
// keeps nothing of its own; every value comes from the draft. Main thread.
namespace BuilderNav {
inline constexpr int kSteps = 6;
inline constexpr int kListedDrafts = 10;
inline const QString kTooltipNoOffer = QStringLiteral("Schreib in Schritt 3 kurz, was du anbietest");

// The stored step held to 1…6; a stored value outside is never rewritten.
int clamped(qint64 step);
// "Start", "Ablauf", "Angebot", "Überzeugung", "Stil", "Prüfen".
QString title(int step);

// The name has more than blanks and tabs.
bool hasName(const FunnelConfig& config);
// A name, and a folder that may be written or created.
bool startValid(const FunnelConfig& config);

struct Chip {
    int step = 1;
    // "3 · Angebot".
    QString text;
    bool enabled = true;
    bool current = false;
    // Done or current: the bar is lime.
    bool reached = false;
};
QList<Chip> chips(const FunnelConfig& config);

struct Footer {
    bool back = false;
    std::optional<QString> hint;
    bool build = false;
    QString buildLabel;
    bool buildEnabled = false;
    // Empty for none.
    QString buildTooltip;
    bool forward = false;
    bool forwardEnabled = false;
};
// `built`: the draft holds a last build result.
Footer footer(const FunnelConfig& config, bool built);

// Chip `step` when it is enabled right now; false when it is not.
bool choose(FunnelDraft& draft, int step);
void back(FunnelDraft& draft);
// Only while the footer shows an enabled "Weiter".
void forward(FunnelDraft& draft);

struct DraftEntry {
    QString title;
    QString path;
};
// The first ten parked drafts, each titled by its file name without ".json" and without
// "funnel-entwurf-".
QList<DraftEntry> draftEntries(const QList<QFileInfo>& stashed);
// "Variante für andere Zielgruppe" and "Funnel duplizieren": any name, blanks too.
bool canCopy(const FunnelConfig& config);
}
