/*
 * Posts an already encoded form body and puts the outcome into a German sentence. `send` returns
 * at once and hands status and network error to `done` when the reply finishes; `verdict` turns
 * such an answer into text.
 */
#include "FormSender.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
constexpr int kTransferLimitMs = 20000;

QString failure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    // Qt cancels a request that exceeds its transfer timeout, so a cancelled one is reported as a
    // timeout too.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Zeitüberschreitung");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Server nicht gefunden");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Verbindung abgelehnt");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Keine sichere Verbindung");
    default:
        return QStringLiteral("Netzwerkfehler");
    }
}
}

FormSender& FormSender::network()
{
    // Declared before the sender that refers to it, so it is destroyed after it.
    static QNetworkAccessManager manager;
    static NetworkFormSender sender(manager);
    return sender;
}

QString FormSender::verdict(const Answer& answer)
{
    // A redirect counts as accepted, for example a 303 to a thank-you page.
    if (answer.status >= 200 && answer.status <= 399)
        return QStringLiteral("Angenommen. Schau in dein Postfach und in den Dienst.");
    // The status goes first because Qt also sets an error for codes such as 404, which reads "Code
    // 404"; `failure` only speaks when no status came.
    const QString reason = answer.status > 0 || answer.error == QNetworkReply::NoError
                               ? QStringLiteral("Code %1").arg(answer.status)
                               : failure(answer.error);
    return QStringLiteral("Nicht angenommen (%1).").arg(reason);
}

void NetworkFormSender::send(const QUrl& url, const QByteArray& body, const Done& done)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(kTransferLimitMs);
    QNetworkReply* reply = manager.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        // Without an HTTP answer the attribute is invalid and `toInt` gives 0, which `verdict`
        // takes as no status.
        done({reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error()});
    });
}
