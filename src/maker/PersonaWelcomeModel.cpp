/*
 * Chooses what the welcome block offers: a single news row from the feed, and a few of the link
 * cards as chips.
 */
#include "PersonaWelcomeModel.h"
#include "ui/Symbols.h"
#include "maker/FeedStore.h"

std::optional<PersonaWelcomeModel::NewsRow> PersonaWelcomeModel::newsRow(const FeedStore& feed)
{
    // Returns before the unread count is read, so unread posts stay unmentioned while an update is
    // there.
    if (const auto update = feed.appUpdate())
        return NewsRow{NewsRow::Kind::update,
                       QStringLiteral("NUBRIK %1 ist da – jetzt laden").arg(update->version.value_or(QString())),
                       u"arrow.down.circle.fill"_symbol, *update};
    if (const int unread = feed.unread(); unread > 0)
        return NewsRow{NewsRow::Kind::news, QStringLiteral("%1 neue Beiträge von KALMORA").arg(unread),
                       u"sparkles"_symbol, {}};
    return std::nullopt;
}

QString PersonaWelcomeModel::updateAddress(const FeedItem& update)
{
    return update.download.value_or(update.url);
}

QList<Persona::Link> PersonaWelcomeModel::chips(const QList<Persona::Link>& links)
{
    static const QStringList offers{"workshop", "addon", "downloads", "shop"};
    QList<Persona::Link> chosen;
    for (const Persona::Link& link : links) {
        // Stops at three: from the full list these are workshop, addon and downloads, and shop
        // moves up only when one of them is missing.
        if (chosen.size() == 3)
            break;
        if (offers.contains(link.id))
            chosen << link;
    }
    return chosen;
}
