#pragma once
#include "funnel/assist/FunnelDepth.h"

#include <QList>
#include <QStringList>
#include <optional>

class FunnelDraft;

// Fits the briefing's questions to one funnel: which standard questions do not fit and which
// own questions to add. The agent call is not made yet, so there is never a fit.
namespace QuestionFit {
struct Result {
    // Ids of standard questions that do not fit.
    QStringList unfitting;
    // At most 5 questions to add.
    QList<DepthQuestion> extra;
    bool operator==(const Result&) const = default;
};
struct Counts {
    int hidden = 0;
    int added = 0;
};

// The fit for the document; nothing when there is none. Blocking; off the main thread.
std::optional<Result> ask(const FunnelConfig& config);
// Switches the unfitting questions off and puts the extra ones into free own-question slots,
// in one change of the draft. Main thread.
Counts apply(const Result& result, FunnelDraft& draft);
}
