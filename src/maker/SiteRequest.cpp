/*
 * Sends one GET to the site and hands `done` either a usable body or nothing. Size is checked
 * twice: during the download, to stop early, and again in `usableBody` before the body is passed
 * on.
 */
#include "SiteRequest.h"
#include "MakerSite.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
std::optional<QByteArray> usableBody(QNetworkReply* reply)
{
    // An aborted or timed-out request also finishes with an error, so both end here.
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return std::nullopt;
    const QByteArray body = reply->readAll();
    if (body.isEmpty() || body.size() > SiteRequest::kMaxBody)
        return std::nullopt;
    return body;
}
}

void SiteRequest::get(QNetworkAccessManager& network, const QString& path, int timeoutMs, QObject* context,
                      std::function<void(std::optional<QByteArray>)> done)
{
    QNetworkRequest request(QUrl(MakerSite::address() + path));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("NUBRIK"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.get(request);
    // Stops reading as soon as the answer says or shows it is too big.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // An unknown total is reported as -1, so then only the received bytes can trigger the
        // abort. A body of exactly `kMaxBody` passes.
        if (received > kMaxBody || total > kMaxBody)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        // Deletion waits for the event loop, so the reply can still be read below and is not
        // destroyed inside its own signal.
        reply->deleteLater();
        done(usableBody(reply));
    });
}
