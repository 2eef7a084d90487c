/*
 * Turns a briefing's score and gaps into the texts, colours and symbols of the strength meter.
 * `read` takes both from one config, and the functions after it work on that reading, a score or a
 * single gap without touching the draft. Only `jump` writes, and it changes nothing but the step.
 */
#include "BriefStrengthModel.h"
#include "ui/Symbols.h"
#include "ui/Brand.h"
#include "funnel/model/FunnelDraft.h"

BriefStrengthModel::Reading BriefStrengthModel::read(const FunnelConfig& config)
{
    return {BriefCheck::score(config), BriefCheck::gaps(config)};
}

QString BriefStrengthModel::scoreText(int score)
{
    return QString::number(score) + QStringLiteral(" %");
}

QColor BriefStrengthModel::numberColor(int score)
{
    // Both limits are inclusive: 75 is lime, 45 is still amber and 44 is muted.
    if (score >= kStrong)
        return Brand::lime;
    return score < kWeak ? Brand::muted : Brand::amber;
}

QColor BriefStrengthModel::barColor(int score)
{
    return score >= kStrong ? Brand::lime : Brand::amber;
}

QString BriefStrengthModel::verdict(const Reading& reading)
{
    // Comes before the score, so even 90 % reads as unfinished while a blocking gap is open.
    for (const BriefCheck::Gap& gap : reading.gaps)
        if (gap.blocking)
            return QStringLiteral("Nur dein Angebot fehlt noch");
    if (reading.score >= kStrong)
        return QStringLiteral("Trägt eine eigenständige Seite");
    return QStringLiteral("Kann gebaut werden. Mehr Angaben machen sie eigenständiger");
}

QList<BriefCheck::Gap> BriefStrengthModel::shownGaps(const Reading& reading)
{
    return reading.gaps.mid(0, kShownGaps);
}

std::optional<QString> BriefStrengthModel::moreLine(const Reading& reading)
{
    // With 8 gaps, 5 are shown and the line counts 3. It shares its limit with `shownGaps`, so the
    // two add up.
    const qsizetype more = reading.gaps.size() - kShownGaps;
    if (more <= 0)
        return std::nullopt;
    return QStringLiteral("und %1 weitere").arg(more);
}

QString BriefStrengthModel::gapSymbol(const BriefCheck::Gap& gap)
{
    return gap.blocking ? u"exclamationmark.circle.fill"_symbol : u"circle.dotted"_symbol;
}

QColor BriefStrengthModel::gapColor(const BriefCheck::Gap& gap)
{
    return gap.blocking ? Brand::amber : Brand::muted;
}

void BriefStrengthModel::jump(FunnelDraft& draft, const BriefCheck::Gap& gap)
{
    FunnelConfig next = draft.config();
    next.step = gap.step;
    draft.setConfig(next);
}
