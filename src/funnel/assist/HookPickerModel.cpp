/*
 * Lets the user fetch opening ideas and keep one of them as the draft's "einstieg". run() fills
 * the list through the query, while the choice itself lives only in the draft as text. Whether an
 * idea is chosen is therefore found by comparing texts each time, and changes of the draft are
 * passed on as changed().
 */
#include "HookPickerModel.h"
#include "core/Text.h"
#include "funnel/model/FunnelDraft.h"

namespace {
const QString kKey = QStringLiteral("einstieg");

QString stored(const FunnelDraft& draft)
{
    return draft.config().depth ? draft.config().depth->value(kKey) : QString();
}
}

HookPickerModel::HookPickerModel(FunnelDraft& draft, QObject* parent) : QObject(parent), draft(draft)
{
    connect(&draft, &FunnelDraft::changed, this, &HookPickerModel::changed);
}

QString HookPickerModel::buttonLabel() const
{
    if (query.busy())
        return QStringLiteral("Claude schreibt …");
    return listed.isEmpty() ? QStringLiteral("6 Einstiege vorschlagen") : QStringLiteral("Neue Vorschläge");
}

bool HookPickerModel::canRun() const
{
    return !query.busy() && Text::nonEmpty(draft.config().content.offer).has_value();
}

std::optional<QString> HookPickerModel::chosenElsewhere() const
{
    const auto chosen = Text::nonEmpty(stored(draft));
    if (!chosen)
        return std::nullopt;
    // A choice made from an earlier list, or worded by hand, matches no listed idea and is
    // returned so that it can still be shown.
    for (const HookIdeas::Idea& idea : listed)
        if (HookIdeas::choiceText(idea) == *chosen)
            return std::nullopt;
    return chosen;
}

bool HookPickerModel::isChosen(const HookIdeas::Idea& idea) const
{
    return stored(draft) == HookIdeas::choiceText(idea);
}

void HookPickerModel::toggle(const HookIdeas::Idea& idea)
{
    // Storing an idea replaces the earlier choice, since there is one key for all ideas.
    draft.setDepth(kKey, isChosen(idea) ? std::nullopt : std::optional(HookIdeas::choiceText(idea)));
}

void HookPickerModel::run()
{
    if (!canRun())
        return;
    // The earlier ideas stay listed until the query hands over new ones.
    query.ask(
        this, draft, &HookIdeas::ask, [this](const QList<HookIdeas::Idea>& ideas) { listed = ideas; },
        [this] { Q_EMIT changed(); });
}
