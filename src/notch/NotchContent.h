#pragma once
#include "records/Agent.h"
#include "records/PipelineTask.h"
#include "records/RateLimits.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Store;

// The rules of the notch's faces: what the pill's ears and peek line say, which limit chips
// the expanded header shows and where its buttons lead. The views only show these and call
// them. Main thread only.
namespace NotchContent {
// "limitsShow": "main" shows only the default agent's chip; anything else both.
extern const Defaults::Key kLimitsShow;

inline const QString kPillToolTipRequest = QStringLiteral("Klicken: Freigabe ansehen");
inline const QString kPillToolTip = QStringLiteral("Klicken: NUBRIK 2 öffnen");

// The left ear: a working dot and the number of working sessions, an idle dot while
// sessions live, else a quiet sparkle.
struct LeftEar {
    enum class Kind { working, idle, quiet };
    Kind kind = Kind::quiet;
    int working = 0;
    bool operator==(const LeftEar&) const = default;
};
LeftEar leftEar(const Store& store);

// The right ear: the hand and what waits, else the fuller limit of both agents ("85%",
// amber above 80), else nothing.
struct RightEar {
    enum class Kind { waiting, limit, none };
    Kind kind = Kind::none;
    QString text;
    bool high = false;
    bool operator==(const RightEar&) const = default;
};
RightEar rightEar(const Store& store);

// The line below the notch about the first waiting request: the asking session's folder,
// "wartet auf Freigabe · Bash" and "+2" for more requests; none without a request.
struct PeekLine {
    QString name;
    QString text;
    QString more;
    bool operator==(const PeekLine&) const = default;
};
std::optional<PeekLine> peekLine(const Store& store);
QString pillToolTip(const Store& store);

// The header's chips. Claude's shows unless only Codex has values, or only the default
// agent counts and that is Codex; Codex's needs values and, when only the default agent
// counts, Codex as the default.
bool mainOnly();
bool showsClaudeChip(const RateLimits& claude, const RateLimits& codex, bool mainOnly, Agent standard);
bool showsCodexChip(const RateLimits& codex, bool mainOnly, Agent standard);

// Results that wait to be looked at, and the tooltip of their button.
int resultCount(const QList<PipelineTask>& activeTasks, const QDateTime& now = QDateTime::currentDateTimeUtc());
QString resultsToolTip(int count);
// Nothing runs and nothing waits: the panel greets instead of listing.
bool showsWelcome(const Store& store);

// The header's buttons: the inbox, the start page, the main window as it is.
void openResults();
void openStart();
void openDashboard();
}
