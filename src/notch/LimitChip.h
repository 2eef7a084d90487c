#pragma once
#include "records/RateLimits.h"

#include <QColor>
#include <QDateTime>
#include <QString>

// The rules of an agent's rate-limit chip: the fuller window as a percentage and a bar colour,
// both windows in the tooltip.
namespace LimitChip {
// "41%" (whole percent toward zero) or "–" without values.
QString text(const RateLimits& limits);
// Grey without values, danger above 85, amber above 60, else lime.
QColor color(const RateLimits& limits);
// The bar's share, 0 to 1; values above 100 fill it.
double fill(const RateLimits& limits);
// "Claude Code\n5 Stunden: 40 %, zurückgesetzt in 2 Stunden\nWoche: 41 %", or
// "Codex: Werte kommen, sobald eine Sitzung läuft" without values.
QString helpText(const QString& name, const RateLimits& limits, const QDateTime& now);
}
