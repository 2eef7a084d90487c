/*
 * Works out the feed page's texts, links and choices as plain functions of an entry, a channel or
 * the store; the only thing kept is a locale. Answers that depend on time take the moment as
 * `now`, so a card given the same moment throughout has a highlight and a button that agree.
 */
#include "FeedPageModel.h"
#include "ui/Symbols.h"
#include "maker/MakerSite.h"
#include "maker/Persona.h"

#include <QLocale>

namespace {
const QLocale& german()
{
    // A fixed locale keeps month and day names German whatever the system's language.
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}
}

QString FeedPageModel::title()
{
    return QStringLiteral("Neu von KALMORA");
}

QString FeedPageModel::subtitle()
{
    return QStringLiteral("News, Ratgeber, Updates und Events von ") + MakerSite::domain();
}

QString FeedPageModel::siteButtonLabel()
{
    return QStringLiteral("Auf ") + MakerSite::domain();
}

QUrl FeedPageModel::siteLink(FeedKanal kanal)
{
    // FeedKanal::ratgeber gives "/ratgeber/"; `alle` has no page under its own name and goes to
    // "/news/".
    const QString path = kanal == FeedKanal::alle ? QStringLiteral("/news/") : QLatin1Char('/') + rawValue(kanal) + QLatin1Char('/');
    return Persona::url(path, QStringLiteral("feed-webseite"));
}

QString FeedPageModel::symbol(FeedKanal kanal)
{
    // Without a default branch the compiler can warn when a new channel has no symbol here.
    switch (kanal) {
    case FeedKanal::alle: return u"sparkles"_symbol;
    case FeedKanal::news: return u"newspaper"_symbol;
    case FeedKanal::ratgeber: return u"book"_symbol;
    case FeedKanal::updates: return u"arrow.down.app"_symbol;
    case FeedKanal::events: return u"calendar"_symbol;
    }
    return {};
}

QList<FeedPageModel::Chip> FeedPageModel::chips(const FeedStore& store)
{
    QList<Chip> out;
    // `alle` gets a chip too, with the total: two unread news and one unread event make 3 there.
    for (FeedKanal kanal : allCases<FeedKanal>())
        out.append({kanal, kanalTitel(kanal), symbol(kanal), store.unread(kanal)});
    return out;
}

QString FeedPageModel::emptyText(const FeedStore& store)
{
    // Loading is asked first because a retry after a failure still has failed() set until the
    // answer arrives.
    if (store.loading())
        return QStringLiteral("Lädt …");
    if (store.failed())
        return MakerSite::domain() + QStringLiteral(" ist gerade nicht erreichbar. Versuch es gleich noch einmal.");
    return QStringLiteral("Hier ist noch nichts erschienen.");
}

QString FeedPageModel::pillText(FeedItem::Status status)
{
    switch (status) {
    case FeedItem::Status::kommend: return QStringLiteral("DEMNÄCHST");
    case FeedItem::Status::live: return QStringLiteral("JETZT LIVE");
    case FeedItem::Status::vorbei: return QStringLiteral("VERGANGEN");
    }
    return {};
}

bool FeedPageModel::isHighlighted(const FeedItem& item, bool hover, const QDateTime& now)
{
    // An entry without event times has an empty status, which never equals live.
    return hover || item.status(now) == FeedItem::Status::live;
}

std::optional<FeedPageModel::EventAction> FeedPageModel::eventAction(const FeedItem& item, const QDateTime& now)
{
    const auto status = item.status(now);
    if (!status)
        return std::nullopt;
    // With `anmeldung` set, an event from 18:00 to 19:00 says "Platz sichern" at 17:00 and "Jetzt
    // dabei sein" at 18:30. From 19:00 only `aufzeichnung` counts, and without it the text stands
    // in for the button.
    if (*status == FeedItem::Status::vorbei) {
        if (item.aufzeichnung)
            return EventAction{QStringLiteral("Aufzeichnung ansehen"), item.aufzeichnung};
        return EventAction{QStringLiteral("Aufzeichnung folgt"), std::nullopt};
    }
    if (!item.anmeldung)
        return std::nullopt;
    return EventAction{*status == FeedItem::Status::live ? QStringLiteral("Jetzt dabei sein") : QStringLiteral("Platz sichern"),
                       item.anmeldung};
}

QString FeedPageModel::dateText(const QDateTime& date)
{
    // Local time can move the day: 23:30 UTC on 5 January shows as 6 January in Germany.
    return german().toString(date.toLocalTime(), QStringLiteral("d. MMM yyyy"));
}

QString FeedPageModel::eventDateText(const QDateTime& date)
{
    return german().toString(date.toLocalTime(), QStringLiteral("dddd, d. MMM yyyy, HH:mm"));
}

QString FeedPageModel::updateHeadline(const FeedItem& item)
{
    // Expects an entry with a version, as FeedStore::updateAbove() returns; without one the text
    // has a gap.
    return QStringLiteral("NUBRIK ") + item.version.value_or(QString()) + QStringLiteral(" ist verfügbar");
}

QString FeedPageModel::updateLink(const FeedItem& item)
{
    return item.download.value_or(item.url);
}
