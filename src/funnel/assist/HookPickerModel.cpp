#include "HookPickerModel.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnel/model/FunnelDraft.h"

namespace {
const QString kKey = QStringLiteral("einstieg");

QString stored(const FunnelDraft& draft)
{
    return draft.c().depth ? draft.c().depth->value(kKey) : QString();
}
}

HookPickerModel::HookPickerModel(FunnelDraft& draft, QObject* parent) : QObject(parent), draft(draft)
{
    connect(&draft, &FunnelDraft::changed, this, &HookPickerModel::changed);
}

QString HookPickerModel::buttonLabel() const
{
    if (running)
        return QStringLiteral("Claude schreibt …");
    return listed.isEmpty() ? QStringLiteral("6 Einstiege vorschlagen") : QStringLiteral("Neue Vorschläge");
}

bool HookPickerModel::canRun() const
{
    return !running && Text::nonEmpty(draft.c().content.offer).has_value();
}

std::optional<QString> HookPickerModel::chosenElsewhere() const
{
    const auto chosen = Text::nonEmpty(stored(draft));
    if (!chosen)
        return std::nullopt;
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
    FunnelConfig config = draft.c();
    QMap<QString, QString> depth = config.depth.value_or(QMap<QString, QString>());
    if (isChosen(idea))
        depth.remove(kKey);
    else
        depth.insert(kKey, HookIdeas::choiceText(idea));
    config.depth = depth;
    draft.setC(config);
}

void HookPickerModel::run()
{
    if (!canRun())
        return;
    running = true;
    message.reset();
    Q_EMIT changed();
    const FunnelConfig copy = draft.c();
    WaitPool::run(
        this, [copy] { return HookIdeas::ask(copy); },
        [this, id = copy.id](const std::optional<QList<HookIdeas::Idea>>& result) {
            running = false;
            if (draft.c().id == id)
                finish(result);
            Q_EMIT changed();
        });
}

void HookPickerModel::finish(const std::optional<QList<HookIdeas::Idea>>& result)
{
    listed = result.value_or(QList<HookIdeas::Idea>());
    if (listed.isEmpty())
        message = QStringLiteral("Keine Antwort von Claude.");
}
