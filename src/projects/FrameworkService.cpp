/*
 * Builds the requests to the framework's service and the texts for their outcomes. request joins
 * base and path, has allowed judge the whole address and returns nothing when it is refused, so a
 * caller has to handle that case before using the network.
 */
#include "FrameworkService.h"

#include <QHostAddress>
#include <QUrl>

namespace {
bool isLoopbackHost(const QString& host)
{
    // A name that is no IP address gives a null QHostAddress, which is not loopback; no name
    // lookup takes place.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}
}

QString FrameworkService::apiBase()
{
    if (qEnvironmentVariableIsSet("NUBRIK_API"))
        return qEnvironmentVariable("NUBRIK_API");
    return QStringLiteral(NUBRIK_API_URL);
}

std::optional<QNetworkRequest> FrameworkService::request(const QString& path)
{
    // Strict parsing makes a malformed address invalid where the tolerant mode would repair it.
    const QUrl url(apiBase() + path, QUrl::StrictMode);
    if (!allowed(url))
        return std::nullopt;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("NUBRIK"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The answer is not stored either, so each request gets what the service sends now.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    // What comes back may be code that runs; a redirect must not hand the answer to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QString FrameworkService::displayName()
{
    return QStringLiteral("KALMORA-Dienst");
}

QString FrameworkService::offlineText()
{
    return displayName() + QStringLiteral(" ist gerade nicht erreichbar.");
}

QString FrameworkService::refusalText(int status)
{
    return QStringLiteral("KALMORA hat den Download abgelehnt (HTTP %1).").arg(status);
}

QString FrameworkService::invalidBaseText()
{
    return QStringLiteral("Die Adresse des Framework-Dienstes ist ungültig (NUBRIK_API).");
}
