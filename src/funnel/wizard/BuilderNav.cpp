/*
 * Derives the builder frame's chips, footer and menu entries from the funnel config, and moves the
 * stored step on request. Each move checks the current config again through the same rules that
 * draw the buttons, so a stale click can't get past them. Writing goes through `setStep`, which
 * replaces the draft's config with a changed copy.
 */
#include "BuilderNav.h"
#include "core/Text.h"
#include "funnel/model/FunnelDraft.h"
#include "ui/FolderCheck.h"

#include <algorithm>

namespace {
void setStep(FunnelDraft& draft, int step)
{
    FunnelConfig config = draft.config();
    config.step = step;
    draft.setConfig(config);
}
}

int BuilderNav::clamped(qint64 step)
{
    // Clamps in 64 bits before narrowing, so a huge stored number becomes 6 instead of wrapping. 0
    // becomes 1.
    return int(std::clamp<qint64>(step, 1, kSteps));
}

QString BuilderNav::title(int step)
{
    static const QStringList titles{QStringLiteral("Start"),       QStringLiteral("Ablauf"),
                                    QStringLiteral("Angebot"),     QStringLiteral("Überzeugung"),
                                    QStringLiteral("Stil"),        QStringLiteral("Prüfen")};
    return titles.value(clamped(step) - 1);
}

bool BuilderNav::hasName(const FunnelConfig& config)
{
    return !Text::trimBlanksAndTabs(config.project.name).isEmpty();
}

bool BuilderNav::startValid(const FunnelConfig& config)
{
    return hasName(config) && FolderCheck::ok(FolderCheck::status(config.project.folder));
}

QList<BuilderNav::Chip> BuilderNav::chips(const FunnelConfig& config)
{
    const int current = clamped(config.step);
    // Checked once for all chips. Step 1 stays enabled regardless, since that is where name and
    // folder are filled in.
    const bool open = startValid(config);
    QList<Chip> out;
    for (int step = 1; step <= kSteps; ++step)
        out.append({step, QStringLiteral("%1 · %2").arg(step).arg(title(step)), step == 1 || open, step == current,
                    step <= current});
    return out;
}

BuilderNav::Footer BuilderNav::footer(const FunnelConfig& config, bool built)
{
    // Compares the raw stored step, not the clamped one: 0 behaves like the first step and 9 like
    // the last. "Build" needs at least 6 and "forward" at most 5, so they never show together.
    const qint64 stored = config.step;
    const bool valid = startValid(config);
    const bool offer = Text::nonEmpty(config.content.offer).has_value();
    Footer footer;
    footer.back = stored >= 2;
    // Asks for one thing at a time: the name first, the folder only once there is a name.
    if (stored <= 1 && !valid)
        footer.hint = hasName(config) ? QStringLiteral("Bitte einen Ordner wählen")
                                      : QStringLiteral("Gib deinem Projekt noch einen Namen");
    footer.build = stored >= kSteps;
    footer.buildLabel = built ? QStringLiteral("Briefing aktualisieren") : QStringLiteral("Funnel bauen");
    footer.buildEnabled = valid && offer;
    footer.buildTooltip = offer ? QString() : kTooltipNoOffer;
    footer.forward = stored <= kSteps - 1;
    footer.forwardEnabled = !(stored <= 1 && !valid);
    return footer;
}

bool BuilderNav::choose(FunnelDraft& draft, int step)
{
    // The range test must come first, because `at` requires a valid index. Chip `step` sits at
    // index `step - 1`.
    if (step < 1 || step > kSteps || !chips(draft.config()).at(step - 1).enabled)
        return false;
    setStep(draft, step);
    return true;
}

void BuilderNav::back(FunnelDraft& draft)
{
    if (draft.config().step >= 2)
        setStep(draft, clamped(draft.config().step) - 1);
}

void BuilderNav::forward(FunnelDraft& draft)
{
    // The build flag affects only the button's label, so it has no bearing on this gate.
    const Footer now = footer(draft.config(), draft.lastResult().has_value());
    if (now.forward && now.forwardEnabled)
        setStep(draft, clamped(draft.config().step) + 1);
}

QList<BuilderNav::DraftEntry> BuilderNav::draftEntries(const QList<QFileInfo>& stashed)
{
    QList<DraftEntry> out;
    // Takes the first ten in the order given, without sorting. Only the last extension is dropped:
    // "funnel-entwurf-a.b.json" is titled "a.b".
    for (const QFileInfo& file : stashed.mid(0, kListedDrafts))
        out.append({file.completeBaseName().remove(QStringLiteral("funnel-entwurf-")), file.absoluteFilePath()});
    return out;
}

bool BuilderNav::canCopy(const FunnelConfig& config)
{
    return !config.project.name.isEmpty();
}
