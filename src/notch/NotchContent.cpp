/*
 * Decides what the notch says from the store, the rate limits and one setting, and holds no state
 * of its own. The ears and the peek line read the store directly, each testing its most urgent
 * case first. The chip rules work on their arguments alone; mainOnly() reads the setting that is
 * meant for their flag. The open functions change the shared dashboard selection or emit an
 * application signal.
 */
#include "NotchContent.h"
#include "ui/DashboardSelection.h"
#include "core/AppEvents.h"
#include "notch/ApprovalCardModel.h"
#include "notch/Inbox.h"
#include "sessions/Store.h"

#include <cmath>

const Defaults::Key NotchContent::kLimitsShow{"limitsShow", Defaults::Type::String, QStringLiteral("both")};

namespace {
constexpr double kHighLimit = 80;

// One window is enough to count as known.
bool known(const RateLimits& limits)
{
    return limits.fiveHour || limits.sevenDay;
}
}

NotchContent::LeftEar NotchContent::leftEar(const Store& store)
{
    // Working sessions win over merely listed ones, and the count stays 0 for the other two kinds.
    if (const int working = store.workingCount(); working >= 1)
        return {LeftEar::Kind::working, working};
    if (!store.sortedSessions().isEmpty())
        return {LeftEar::Kind::idle, 0};
    return {};
}

NotchContent::RightEar NotchContent::rightEar(const Store& store)
{
    // Waiting sessions hide the limits entirely, however full these are, and are always marked
    // high.
    if (const int waiting = store.waitingCount(); waiting >= 1)
        return {RightEar::Kind::waiting, QString::number(waiting), true};
    std::optional<double> fullest;
    // Compares both agents by their tightest window and skips an agent without values. With 40 and
    // 72 the ear reads "72%".
    for (const RateLimits* limits : {&store.limits(), &store.codexLimits()})
        if (const auto window = limits->tightest(); window && (!fullest || window->value > *fullest))
            fullest = window->value;
    if (!fullest)
        return {};
    // The text is cut to whole percent but the mark uses the full value, so 80.5 reads "80%" and
    // is high, while exactly 80 is not.
    return {RightEar::Kind::limit, QString::number(qint64(std::trunc(*fullest))) + QLatin1Char('%'), *fullest > kHighLimit};
}

std::optional<NotchContent::PeekLine> NotchContent::peekLine(const Store& store)
{
    if (store.approvals().isEmpty())
        return std::nullopt;
    const PendingApproval& first = store.approvals().first();
    // The first request is named in the line itself, so three requests give "+2" and a single one
    // leaves the text empty.
    const qsizetype others = store.approvals().size() - 1;
    return PeekLine{ApprovalCardModel::folderName(first, store),
                    QStringLiteral("wartet auf Freigabe · ") + first.toolName,
                    others > 0 ? QStringLiteral("+") + QString::number(others) : QString()};
}

QString NotchContent::pillToolTip(const Store& store)
{
    return store.approvals().isEmpty() ? kPillToolTip : kPillToolTipRequest;
}

bool NotchContent::mainOnly()
{
    return Defaults::shared().stringValue(kLimitsShow) == QLatin1String("main");
}

bool NotchContent::showsClaudeChip(const RateLimits& claude, const RateLimits& codex, bool mainOnly, Agent standard)
{
    // This test comes before the setting, so Claude's chip gives way even when it is the default
    // agent. With no values on either side it can still show, which keeps the header from being
    // without a chip when both are allowed.
    if (!known(claude) && known(codex))
        return false;
    return !(mainOnly && standard == Agent::codex);
}

bool NotchContent::showsCodexChip(const RateLimits& codex, bool mainOnly, Agent standard)
{
    return known(codex) && (!mainOnly || standard == Agent::codex);
}

int NotchContent::resultCount(const QList<PipelineTask>& activeTasks, const QDateTime& now)
{
    return int(Inbox::results(activeTasks, now).size());
}

QString NotchContent::resultsToolTip(int count)
{
    return QString::number(count) + QStringLiteral(" fertige Ergebnisse zum Ansehen und Abnehmen");
}

bool NotchContent::showsWelcome(const Store& store)
{
    return store.sortedSessions().isEmpty() && store.approvals().isEmpty();
}

void NotchContent::openResults()
{
    DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::inbox));
}

void NotchContent::openStart()
{
    DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::start));
}

void NotchContent::openDashboard()
{
    Q_EMIT AppEvents::shared().openDashboard(QString());
}
