#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct FunnelConfig;

// How much a funnel briefing says before anything is built: its gaps, each with the wizard
// step that closes it, and a strength from 0 to 100. Pure and quick enough to run on every
// keystroke; no agent call, no file.
namespace BriefCheck {
struct Gap {
    // "offer", "audience", "outcome", "kontakt", "fotos", "wirkung" or a depth question's id.
    QString id;
    QString text;
    // 3 ("Angebot"), 4 ("Überzeugung") or 5 ("Stil").
    int step = 3;
    // Only a missing offer blocks.
    bool blocking = false;

    bool operator==(const Gap&) const = default;
};

// The lower-case stock phrases that say little, in the order they are looked for.
const QStringList& vague();

// Pieces between blanks and line feeds; a tab joins two words.
int wordCount(const QString& text);
// The stock phrases found anywhere in the lower-cased text, in table order.
QStringList vagueWords(const QString& text);
// Blocking gaps first, then audience, outcome, contact and the central questions, then the
// rest; generation order within each group.
QList<Gap> gaps(const FunnelConfig& config);
// 100 with no gaps, less for each gap by its weight against the questions in force.
int score(const FunnelConfig& config);
}
