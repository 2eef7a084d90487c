#pragma once
#include "sessions/DayUsage.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The rules of the usage page "Nutzung": short token counts, what a limit card shows and the
// four totals under the chart. Pure; the page only shows them.
namespace UsageModel {
// 999 → "999", 12 345 → "12 Tsd", 999 999 → "1000 Tsd", 2 345 678 → "2.3 Mio" (always a point).
QString fmt(qint64 count);

// One limit card's face.
struct Card {
    QString value;  // "42 %", or "–" without a value
    int bar = 0;    // 0 … 100
    QColor tint;    // amber above 80, else lime
    QString reset;  // "Zurückgesetzt in 2 Stunden", or "Noch keine Daten" without a date

    bool operator==(const Card&) const = default;
};
Card card(std::optional<double> value, const std::optional<QDateTime>& reset, const QDateTime& now);

// A tile under the chart: title and value.
struct Tile {
    QString title;
    QString value;

    bool operator==(const Tile&) const = default;
};
// "Nachrichten" (never shortened), "Ausgabe-Tokens", "Eingabe-Tokens", "Aus Cache gelesen".
QList<Tile> tiles(const QList<DayUsage>& days);
// What the "Eingabe" series counts of a day: input plus cache writes.
qint64 inputOf(const DayUsage& day);

inline const QString kChartTitle = QStringLiteral("Claude Code: Tokens der letzten 7 Tage (aus lokalen Protokollen, Schätzung)");
inline const QString kLoading = QStringLiteral("Wird eingelesen …");
inline const QString kClaudeNote = QStringLiteral(
    "Claude Code: Die Limits meldet Claude Code über die Statuszeile, sobald eine Sitzung läuft (nur bei Pro/Max-Abos).");
inline const QString kCodexNote = QStringLiteral(
    "Codex: Die Limits liest NUBRIK aus den Sitzungsdaten in ~/.codex/sessions (je nach Abo gibt es nur eines davon).");
}
