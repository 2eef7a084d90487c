/*
 * Builds the tracked address of the "/tresko/" page and stores, in Unix seconds, until when it
 * stays hidden.
 */
#include "Tresko.h"
#include "MakerSite.h"

const Defaults::Key Tresko::kHiddenUntil{"treskoHiddenUntil", Defaults::Type::Double, 0.0};

QUrl Tresko::url(const QString& campaign)
{
    const QUrl page(MakerSite::address() + QStringLiteral("/tresko/"));
    return MakerSite::withTracking(page, {{QStringLiteral("utm_campaign"), campaign}}).value_or(page);
}

bool Tresko::isShown(const QDateTime& now)
{
    const double until = Defaults::shared().doubleValue(kHiddenUntil);
    // 0, the default, counts as not hidden; at exactly the stored second it shows again.
    return until <= 0 || double(now.toMSecsSinceEpoch()) / 1000.0 >= until;
}

void Tresko::hide(const QDateTime& now)
{
    // Counts from `now` and replaces any earlier end, so hiding again restarts the span.
    Defaults::shared().set(kHiddenUntil, double(now.toSecsSinceEpoch() + kHideSeconds));
}
