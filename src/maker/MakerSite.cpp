/*
 * Holds the site's base address and decides which links belong to it, which get tracking items and
 * which may open in the browser. Address and host are worked out from `siteAddress` on each call,
 * so a replaced address takes effect at once.
 */
#include "MakerSite.h"
#include "platform/DesktopOpener.h"

#include <QUrlQuery>

namespace {
QString& siteAddress()
{
    static QString address = QStringLiteral(NUBRIK_SITE_URL);
    return address;
}
}

// Only tests reach this (declared in their own header): they move the site to a loopback server.
void setMakerSiteAddressForTests(const QString& address)
{
    siteAddress() = address;
}

QString MakerSite::address()
{
    QString text = siteAddress();
    // Callers append paths that begin with "/", so a slash left here would be doubled.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString MakerSite::domain()
{
    return QUrl(address()).host();
}

bool MakerSite::isSiteHost(const QString& host)
{
    const QString site = domain();
    const QString name = host.toLower();
    // With an empty site the suffix would be a bare "." and match the wrong names, hence the first
    // test.
    return !site.isEmpty() && (name == site || name.endsWith(QLatin1Char('.') + site));
}

std::optional<QUrl> MakerSite::withTracking(const QUrl& link, const QueryItems& tracking)
{
    if (!link.isValid())
        return std::nullopt;
    // Starts from the link's own items; adding appends and does not replace, so a name already
    // present appears twice.
    QUrlQuery query(link);
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("nubrik"));
    query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("app"));
    for (const auto& [name, value] : tracking)
        query.addQueryItem(name, value);
    QUrl rebuilt = link;
    rebuilt.setQuery(query);
    if (!rebuilt.isValid())
        return std::nullopt;
    return rebuilt;
}

bool MakerSite::isWebAddress(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return link.isValid() && !link.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool MakerSite::openInBrowser(const QUrl& link)
{
    return isWebAddress(link) && DesktopOpener::open(link);
}
