/*
 * Runs the quick start: `run` takes a copy of the material, WaitPool does the slow `read`, and the
 * reply goes into the draft before `finished` reports it. `running` is set before the work is
 * handed out and cleared only in `finished`, so canRun() refuses a second run in between. When the
 * reply comes, the draft may hold another funnel and the model may be gone, so both are checked
 * before use.
 */
#include "QuickStartModel.h"
#include "agents/AgentEnv.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/assist/QuestionFit.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/model/Prefill.h"

#include <QPointer>

namespace {
struct Reply {
    bool siteLoaded = true;
    std::optional<Prefill::Answers> answers;
};

Reply read(const QString& material, const std::optional<QUrl>& address, FunnelType type)
{
    if (!address)
        return {true, Prefill::ask(material, type)};
    const auto site = Prefill::site(*address);
    if (!site)
        return {false, std::nullopt};
    return {true, Prefill::ask(*site, type)};
}
}

QuickStartModel::QuickStartModel(FunnelDraft& draft, QObject* parent)
    : QObject(parent), draft(draft)
{
    // `claude` stays false until this answer comes, so canRun() refuses at first.
    WaitPool::run(
        this, [] { return AgentEnv::find(QStringLiteral("claude")).has_value(); },
        [this](bool found) {
            claude = found;
            Q_EMIT changed();
        });
}

void QuickStartModel::setSource(const QString& text)
{
    if (text == material)
        return;
    material = text;
    Q_EMIT changed();
}

QString QuickStartModel::buttonLabel() const
{
    return running ? QStringLiteral("Claude liest …") : QStringLiteral("Felder ausfüllen");
}

bool QuickStartModel::canRun() const
{
    return !running && claude && Text::nonEmpty(material);
}

void QuickStartModel::run()
{
    if (!canRun())
        return;
    running = true;
    outcome.reset();
    Q_EMIT changed();
    const QString id = draft.config().id;
    const FunnelType type = draft.config().funnelType();
    const std::optional<QUrl> address = Prefill::url(material);
    // The draft receives the reply: it outlives this model and its box.
    WaitPool::run(
        &draft, [material = material, address, type] { return read(material, address, type); },
        [target = &draft, self = QPointer<QuickStartModel>(this), id, address](const Reply& reply) {
            if (target->config().id != id) {
                if (self)
                    self->finished(Failure::none, -1);
                return;
            }
            // An empty answer map still counts as a reply and goes on; with nothing to take it
            // ends in "Nichts Neues gefunden."
            if (!reply.siteLoaded || !reply.answers) {
                if (self)
                    self->finished(reply.siteLoaded ? Failure::noAnswer : Failure::siteNotLoaded, 0);
                return;
            }
            if (address) {
                // Copied only now, so what the user changed in the draft during the run is kept.
                // The address is recorded even if no field is filled afterwards.
                FunnelConfig config = target->config();
                config.start.source = QStringLiteral("website");
                config.start.websiteUrl = address->toString();
                target->setConfig(config);
            }
            const int taken = Prefill::apply(*reply.answers, *target);
            // Comes before `finished`, which computes the score from the draft as it then stands.
            QuestionFit::fit(*target);
            if (self)
                self->finished(Failure::none, taken);
        });
}

// `taken` -1: another draft began meanwhile, nothing to say.
void QuickStartModel::finished(Failure failure, int taken)
{
    running = false;
    if (failure == Failure::siteNotLoaded)
        outcome = QStringLiteral("Die Webseite ließ sich nicht laden.");
    else if (failure == Failure::noAnswer)
        outcome = QStringLiteral("Keine Antwort von Claude. Bist du angemeldet und online?");
    else if (taken > 0)
        outcome = QStringLiteral("%1 Angaben übernommen. Bitte prüfen, Stärke jetzt %2 %.")
                      .arg(taken)
                      .arg(BriefCheck::score(draft.config()));
    else if (taken == 0)
        outcome = QStringLiteral("Nichts Neues gefunden.");
    Q_EMIT changed();
}
