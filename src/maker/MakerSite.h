#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The maker's site: one address fixed at build time (NUBRIK_SITE_URL); the feed and the live
// events are fetched from it and every tracked link points into it. No setting or
// environment variable moves it.
namespace MakerSite {
using QueryItems = QList<QPair<QString, QString>>;

// The address without a trailing slash, e.g. "https://kalmora.example".
QString address();
// Its host, the domain the texts show ("kalmora.example").
QString domain();
// True for the domain itself and its subdomains; "evilkalmora.example" is not one.
bool isSiteHost(const QString& host);
// `link` with its own query items first, then "utm_source" "nubrik", "utm_medium" "app" and
// `tracking`; nothing when the result would not be a valid address.
std::optional<QUrl> withTracking(const QUrl& link, const QueryItems& tracking);
// A valid http or https address with a host.
bool isWebAddress(const QUrl& link);
// Opens http and https addresses in the browser; anything else opens nothing (false).
bool openInBrowser(const QUrl& link);
}
