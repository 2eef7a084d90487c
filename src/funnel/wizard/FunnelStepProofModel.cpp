/*
 * Decides what the proof step shows and runs the interview that fetches follow-up questions. ask()
 * raises the busy state and calls the static interview(), which works on a copy off the main
 * thread, stores the questions in the draft and then reports an outcome that ask() turns into a
 * note.
 */
#include "FunnelStepProofModel.h"
#include "agents/AgentCheck.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnel/assist/FunnelInterview.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/DepthFieldModel.h"

#include <QPointer>

FunnelStepProofModel::FunnelStepProofModel(FunnelDraft& draft, QObject* parent)
    : QObject(parent), draft(draft)
{
    // The button depends on the draft's offer and on the agent check, so a change in either is
    // passed on.
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepProofModel::changed);
    connect(&AgentCheck::shared(), &AgentCheck::changed, this, &FunnelStepProofModel::changed);
}

bool FunnelStepProofModel::showsProof() const
{
    return draft.config().funnel.type != QStringLiteral("biolink");
}

bool FunnelStepProofModel::showsFollowUps() const
{
    return draft.config().depth && draft.config().depth->contains(kKey);
}

QString FunnelStepProofModel::buttonLabel() const
{
    return running ? QStringLiteral("Claude liest …") : QStringLiteral("Nachfragen holen");
}

bool FunnelStepProofModel::canAsk() const
{
    return !running && Text::nonEmpty(draft.config().content.offer) && AgentCheck::shared().claude().installed;
}

void FunnelStepProofModel::ask()
{
    // canAsk() is false while a reply is pending, so a second click starts nothing.
    if (!canAsk())
        return;
    running = true;
    outcome.reset();
    Q_EMIT changed();
    // The interview can outlast this model; the guarded pointer is then null and the reply is just
    // not shown here.
    interview(draft, [self = QPointer<FunnelStepProofModel>(this)](Outcome result) {
        if (!self)
            return;
        self->running = false;
        // Stored and dropped outcomes leave no note.
        if (result == Outcome::noReply)
            self->outcome = QStringLiteral("Keine Antwort von Claude. Bist du angemeldet und online?");
        else if (result == Outcome::noQuestions)
            self->outcome = QStringLiteral("Keine Fragen mehr offen.");
        Q_EMIT self->changed();
    });
}

void FunnelStepProofModel::interview(FunnelDraft& draft, const std::function<void(Outcome)>& done)
{
    const FunnelConfig copy = draft.config();
    WaitPool::run(
        &draft, [copy] { return FunnelInterview::ask(copy); },
        [&draft, id = copy.id, done](const std::optional<QStringList>& questions) {
            Outcome result = Outcome::stored;
            // The funnel is compared first, so another one gets neither questions nor a message.
            // The present block is read from the draft now, not from the copy, which keeps answers
            // typed while waiting.
            if (draft.config().id != id)
                result = Outcome::dropped;
            else if (!questions)
                result = Outcome::noReply;
            else if (questions->isEmpty())
                result = Outcome::noQuestions;
            else
                draft.setDepth(kKey,
                                     block(draft.config().depth ? draft.config().depth->value(kKey) : QString(), *questions));
            if (done)
                done(result);
        });
}

QString FunnelStepProofModel::block(const QString& present, const QStringList& questions)
{
    QStringList entries;
    for (const QString& question : questions)
        entries.append(QStringLiteral("Frage: ") + question + QStringLiteral("\nAntwort: "));
    // With "A" present and one question X, the result is "A", an empty line, "Frage: X" and an
    // open "Antwort: ".
    const auto kept = Text::nonEmpty(present);
    return (kept ? *kept + QStringLiteral("\n\n") : QString()) + entries.join(QStringLiteral("\n\n"));
}
