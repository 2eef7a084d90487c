/*
 * Derives label, enabled state and hint afresh from `running`, `outcome` and the draft's offer.
 * run() sets the first two and hands QuestionFit::fit a callback that later ends the run and may
 * store a note. changed() follows both steps and is also passed on from the draft, since its offer
 * decides canRun() and hint().
 */
#include "QuestionFitBarModel.h"
#include "core/Text.h"
#include "funnel/assist/QuestionFit.h"
#include "funnel/model/FunnelDraft.h"

#include <QPointer>

namespace {
bool hasOffer(const FunnelDraft& draft)
{
    return Text::nonEmpty(draft.config().content.offer).has_value();
}
}

QuestionFitBarModel::QuestionFitBarModel(FunnelDraft& draft, QObject* parent)
    : QObject(parent), draft(draft)
{
    connect(&draft, &FunnelDraft::changed, this, &QuestionFitBarModel::changed);
}

QString QuestionFitBarModel::buttonLabel() const
{
    return running ? QStringLiteral("Claude passt an …") : QStringLiteral("Fragen an mein Projekt anpassen");
}

bool QuestionFitBarModel::canRun() const
{
    return !running && hasOffer(draft);
}

QString QuestionFitBarModel::hint() const
{
    if (outcome)
        return *outcome;
    return hasOffer(draft) ? QStringLiteral("Blendet Unpassendes aus und stellt Fragen, die zu dir passen.")
                           : QStringLiteral("Schreib zuerst kurz, was du anbietest.");
}

void QuestionFitBarModel::run()
{
    if (!canRun())
        return;
    running = true;
    outcome.reset();
    Q_EMIT changed();
    QuestionFit::fit(draft, [self = QPointer<QuestionFitBarModel>(this)](const QuestionFit::Outcome& result) {
        // The request can outlive this model, so the callback checks a guarded pointer before
        // touching any member.
        if (!self)
            return;
        self->running = false;
        // A dropped fit leaves the outcome empty, as cleared above, so hint() shows its standing
        // text again.
        if (!result.dropped)
            self->outcome = result.counts ? QuestionFit::note(*result.counts)
                                          : QStringLiteral("Keine Antwort von Claude. Bist du angemeldet und online?");
        Q_EMIT self->changed();
    });
}
