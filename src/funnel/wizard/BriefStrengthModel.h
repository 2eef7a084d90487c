#pragma once
#include "funnel/assist/BriefCheck.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class FunnelDraft;
struct FunnelConfig;

// The rules of the briefing strength meter: the score's colours and verdict, the gap lines
// and the count line under them. One reading of the document gives everything a redraw needs.
namespace BriefStrengthModel {
inline constexpr int kStrong = 75;
inline constexpr int kWeak = 45;
inline constexpr int kShownGaps = 5;

struct Reading {
    int score = 0;
    QList<BriefCheck::Gap> gaps;

    bool operator==(const Reading&) const = default;
};
Reading read(const FunnelConfig& config);

// "87 %"
QString scoreText(int score);
// Lime from 75, muted below 45, amber between.
QColor numberColor(int score);
// Lime from 75, amber below: a weak briefing keeps an amber bar under its muted number.
QColor barColor(int score);
// A blocking gap first; then how far the score carries.
QString verdict(const Reading& reading);
// The first five gaps.
QList<BriefCheck::Gap> shownGaps(const Reading& reading);
// "und 3 weitere" for the gaps past the fifth; nothing for five or fewer.
std::optional<QString> moreLine(const Reading& reading);
QString gapSymbol(const BriefCheck::Gap& gap);
QColor gapColor(const BriefCheck::Gap& gap);
// Sends the wizard to the step that closes the gap.
void jump(FunnelDraft& draft, const BriefCheck::Gap& gap);
}
