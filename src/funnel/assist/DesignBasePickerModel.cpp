/*
 * Reads and writes the picker's choices directly in the draft's depth entries and keeps no copy of
 * them. The setters emit nothing themselves; the draft's change signal is passed on as this
 * model's own. Two jobs run in the background and report back through the same signal: the look-up
 * of the offered bases and the request for prompt proposals.
 */
#include "DesignBasePickerModel.h"
#include "core/Defaults.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "projects/BasePrep.h"
#include "funnel/model/FunnelDraft.h"
#include "platform/Clipboard.h"

namespace {
const QString kBase = QStringLiteral("basis");
const QString kTone = QStringLiteral("modus");
const QString kKind = QStringLiteral("stilart");
const QString kPrompt = QStringLiteral("designprompt");
}

DesignBasePickerModel::DesignBasePickerModel(FunnelDraft& draft, const DesignBases::ToolFinder& find, QObject* parent)
    : QObject(parent), draft(draft), find(find), offered(allCases<DesignBase>())
{
    // Template bases appear only once a look-up has returned them.
    offered.removeIf(&DesignBases::isTemplate);
    lookUpBases();
    connect(&draft, &FunnelDraft::changed, this, [this] {
        lookUpBases();
        Q_EMIT changed();
    });
    connect(&Defaults::shared(), &Defaults::changed, this, [this] {
        lookUpBases();
        Q_EMIT changed();
    });
}

// The look-up may wait for the login shell's search path (seconds on a first call), so it runs in
// the wait pool; one at a time, and a change meanwhile asks for one more once it is back.
void DesignBasePickerModel::lookUpBases()
{
    if (std::exchange(lookingUp, true)) {
        lookAgain = true;
        return;
    }
    // The finder is copied into the task, so the worker does not reach into the model.
    WaitPool::run(this, [find = find] { return DesignBases::offered(find); }, [this](const QList<DesignBase>& bases) {
        lookingUp = false;
        // `lookingUp` has to be cleared first, or this call would only set `lookAgain` and start
        // nothing. The result at hand is still applied below while the next look-up runs.
        if (std::exchange(lookAgain, false))
            lookUpBases();
        // Draft changes trigger look-ups often, so an unchanged list sends no signal.
        if (bases == offered)
            return;
        offered = bases;
        Q_EMIT changed();
    });
}

std::optional<QString> DesignBasePickerModel::value(const QString& key) const
{
    // Keeps a missing entry apart from one stored as an empty text.
    if (!draft.config().depth || !draft.config().depth->contains(key))
        return std::nullopt;
    return draft.config().depth->value(key);
}

DesignBase DesignBasePickerModel::base() const
{
    return DesignBases::of(draft.config());
}

void DesignBasePickerModel::chooseBase(DesignBase base)
{
    draft.setDepth(kBase, rawValue(base));
}

QString DesignBasePickerModel::tone() const
{
    return value(kTone).value_or(QStringLiteral("hell"));
}

void DesignBasePickerModel::chooseTone(const QString& tone)
{
    draft.setDepth(kTone, tone);
}

std::optional<StyleKind> DesignBasePickerModel::kind() const
{
    return StyleKind::of(value(kKind));
}

void DesignBasePickerModel::toggleKind(const StyleKind& kind)
{
    // An unset entry equals no id, so the first click always chooses.
    if (value(kKind) == kind.id)
        draft.setDepth(kKind, std::nullopt);
    else
        draft.setDepth(kKind, kind.id);
}

QString DesignBasePickerModel::askLabel() const
{
    return query.busy() ? QStringLiteral("Claude schreibt …") : QStringLiteral("3 passende Prompts vorschlagen");
}

bool DesignBasePickerModel::canAsk() const
{
    return !query.busy() && Text::nonEmpty(draft.config().content.offer).has_value();
}

void DesignBasePickerModel::run()
{
    if (!canAsk())
        return;
    // The answer replaces the earlier proposals; a failed request delivers an empty list and so
    // clears them.
    query.ask(
        this, draft, &DesignPrompts::ask, [this](const QList<DesignPrompts::Item>& items) { proposals = items; },
        [this] { Q_EMIT changed(); });
}

std::optional<QString> DesignBasePickerModel::standardLabel() const
{
    const auto chosen = kind();
    if (!chosen)
        return std::nullopt;
    return QStringLiteral("Standard-Prompt „") + chosen->name + QStringLiteral("“");
}

void DesignBasePickerModel::useStandardPrompt()
{
    // Replaces whatever prompt is stored, including an edited one; without a chosen kind nothing
    // happens.
    if (const auto chosen = kind())
        draft.setDepth(kPrompt, chosen->prompt(BasePrep::isDark(draft.config()), draft.config().content.offer));
}

QString DesignBasePickerModel::prompt() const
{
    return value(kPrompt).value_or(QString());
}

bool DesignBasePickerModel::isChosen(const DesignPrompts::Item& item) const
{
    // Compares the full text, so editing the prompt after choosing a proposal unmarks it.
    return value(kPrompt) == item.text;
}

void DesignBasePickerModel::choose(const DesignPrompts::Item& item)
{
    draft.setDepth(kPrompt, item.text);
}

void DesignBasePickerModel::editPrompt(const QString& text)
{
    draft.setDepth(kPrompt, Text::nonEmpty(text));
}

bool DesignBasePickerModel::canCopy() const
{
    return Text::nonEmpty(prompt()).has_value();
}

void DesignBasePickerModel::copy() const
{
    // There may be no shared clipboard, hence the null test before use.
    if (Clipboard* clipboard = Clipboard::shared(); clipboard && canCopy())
        clipboard->setText(prompt());
}
