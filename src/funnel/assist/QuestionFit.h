#pragma once
#include "funnel/assist/FunnelDepth.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class FunnelDraft;

// Fits the briefing's questions to one funnel with a one-shot `claude` call: which standard
// questions do not fit and which own questions to add; also suggests an answer to a question
// the audience's view can answer. The calls block: off the main thread.
namespace QuestionFit {
struct Result {
    // Ids of standard questions to switch off, in reply order.
    QStringList off;
    // (question, hint) pairs to add, at most 5.
    QList<std::pair<QString, QString>> add;
    bool operator==(const Result&) const = default;
};
struct Counts {
    int hidden = 0;
    int added = 0;
};

// The prompt of `ask`: every standard question of the type, then the briefing.
QString prompt(const FunnelConfig& config);
// The fit for the document; nothing without a usable reply. Blocks up to 120 s.
std::optional<Result> ask(const FunnelConfig& config);
// The fit in a reply; only ids of `known` are switched off.
std::optional<Result> parse(const std::optional<QJsonObject>& reply, const QSet<QString>& known);
// "Annahme: …" for a guessable question; nothing for another or without a reply. Blocks up to 90 s.
std::optional<QString> guess(const DepthQuestion& question, const FunnelConfig& config);
// Switches unanswered unfitting questions off and puts the new ones into free own-question
// slots, in one change of the draft. Main thread.
Counts apply(const Result& result, FunnelDraft& draft);
// What became of a fit asked for the draft: dropped when the draft meanwhile holds another
// funnel or type, else the counts, or nothing without a usable reply.
struct Outcome {
    bool dropped = false;
    std::optional<Counts> counts;
};
// Asks for the fit of the draft as it now is off the main thread and applies it on the main
// thread unless dropped; `done` hears of it there. The draft owns the request, so it outlives
// whoever started it.
void fit(FunnelDraft& draft, const std::function<void(const Outcome&)>& done = {});
// "<hidden> ausgeblendet, <added> passende dazu."
QString note(const Counts& counts);
}
