/*
 * Edits one question's entries in the draft's depth map: the answer under the question's id and
 * the switch under a prefixed key. The model stores no answer itself, so each getter reads the
 * draft again, and the draft's change signal is passed on as its own. Its only state is whether a
 * suggestion is running, which `guess` sets and the callback of `suggest` clears.
 */
#include "DepthFieldModel.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/assist/QuestionFit.h"
#include "funnel/model/FunnelDraft.h"

#include <QPointer>

namespace {
const QString kFollowUps = QStringLiteral("nachfragen");

QString offKey(const QString& id)
{
    return QStringLiteral("aus.") + id;
}

QString entry(const FunnelConfig& config, const QString& key)
{
    // A missing map and a missing entry both read as empty text, so callers that must tell them
    // apart have to look at the map itself.
    return config.depth ? config.depth->value(key) : QString();
}
}

DepthFieldModel::DepthFieldModel(FunnelDraft& draft, const DepthQuestion& question, QObject* parent)
    : QObject(parent), draft(draft), q(question)
{
    connect(&draft, &FunnelDraft::changed, this, &DepthFieldModel::changed);
}

QString DepthFieldModel::answer() const
{
    return entry(draft.config(), q.id);
}

void DepthFieldModel::setAnswer(const QString& text)
{
    // Unchanged text is not written again. The two extra tests let an empty answer through when no
    // entry exists yet, as it would otherwise equal the missing one and never be stored.
    if (text != answer() || !draft.config().depth || !draft.config().depth->contains(q.id))
        draft.setDepth(q.id, text);
}

bool DepthFieldModel::isOff() const
{
    return FunnelDepth::isOff(draft.config(), q.id);
}

void DepthFieldModel::switchOff()
{
    draft.setDepth(offKey(q.id), QStringLiteral("1"));
}

void DepthFieldModel::switchOn()
{
    // No value removes the switch entry; the answer has its own key and stays.
    draft.setDepth(offKey(q.id), std::nullopt);
}

bool DepthFieldModel::showsGuess() const
{
    return FunnelDepth::guessable().contains(q.id) && answer().isEmpty()
        && Text::nonEmpty(draft.config().content.offer).has_value();
}

bool DepthFieldModel::showsSwitchOff() const
{
    static const QStringList kAlwaysOn{kFollowUps, QStringLiteral("wirkung"), QStringLiteral("vorbilder"),
                                       QStringLiteral("nicht")};
    return !kAlwaysOn.contains(q.id) && answer().isEmpty();
}

QString DepthFieldModel::guessLabel() const
{
    return running ? QStringLiteral("Claude denkt …") : QStringLiteral("Vorschlag");
}

std::optional<QString> DepthFieldModel::warning() const
{
    const QString text = answer();
    const QStringList phrases = BriefCheck::vagueWords(text);
    // A text of 24 words still gets the warning, one of 25 does not. Only the first phrase found
    // is quoted.
    if (phrases.isEmpty() || q.id == kFollowUps || BriefCheck::wordCount(text) > kMaxWarnedWords)
        return std::nullopt;
    return QStringLiteral("„%1“ könnte jeder schreiben. Was genau meinst du damit?").arg(phrases.first());
}

void DepthFieldModel::guess()
{
    // Allows one request at a time per model. The flag is set before the signal, so listeners
    // already read the busy label.
    if (running)
        return;
    running = true;
    Q_EMIT changed();
    // The model may be deleted before the answer arrives, so the callback holds a guarded pointer
    // and does nothing once it is null.
    suggest(draft, q, [self = QPointer<DepthFieldModel>(this)] {
        if (!self)
            return;
        self->running = false;
        Q_EMIT self->changed();
    });
}

void DepthFieldModel::suggest(FunnelDraft& draft, const DepthQuestion& question, const std::function<void()>& done)
{
    // The background work gets its own copies of config and question, so it never reads the draft
    // while the user edits it.
    const FunnelConfig copy = draft.config();
    WaitPool::run(
        &draft, [question, copy] { return QuestionFit::guess(question, copy); },
        [&draft, question, id = copy.id, done](const std::optional<QString>& suggestion) {
            // Looks at the draft as it is now, not at the copy: text typed in the meantime wins,
            // and a suggestion made for another funnel is dropped.
            const bool filled = Text::nonEmpty(entry(draft.config(), question.id)).has_value();
            if (suggestion && draft.config().id == id && !filled)
                draft.setDepth(question.id, *suggestion);
            // Runs even when nothing was stored, so the caller's busy state ends in each case.
            if (done)
                done();
        });
}
