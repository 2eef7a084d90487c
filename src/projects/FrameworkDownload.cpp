#include "FrameworkDownload.h"
#include "FrameworkService.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
qint64& cap()
{
    static qint64 bytes = FrameworkDownload::kMaxBytes;
    return bytes;
}

QString folderFailureText()
{
    return QStringLiteral("Der Download ließ sich nicht speichern: Im temporären Ordner ist kein Platz für ihn.");
}
}

// Only tests reach this (declared in their own header): a small cap stands for a huge package.
void setFrameworkDownloadCapForTests(qint64 bytes)
{
    cap() = bytes;
}

QString FrameworkDownload::digestMismatchText()
{
    return QStringLiteral("Prüfsumme stimmt nicht, Download verworfen.");
}

QString FrameworkDownload::tooBigText()
{
    return QStringLiteral("Das Framework-Paket ist zu groß, Download verworfen.");
}

void FrameworkDownload::start(QNetworkAccessManager& network, const QNetworkRequest& request, Done done)
{
    std::unique_ptr<ExclusiveFolder> folder = ExclusiveFolder::make(QDir::tempPath(), QStringLiteral("nbf-"));
    if (!folder) {
        done({nullptr, folderFailureText()});
        return;
    }
    auto* download = new FrameworkDownload(std::move(folder), std::move(done));
    if (!download->file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        download->report({nullptr, folderFailureText()});
        return;
    }
    download->reply = network.get(request);
    download->reply->setParent(download);
    connect(download->reply, &QNetworkReply::readyRead, download, &FrameworkDownload::take);
    connect(download->reply, &QNetworkReply::finished, download, &FrameworkDownload::finish);
}

FrameworkDownload::FrameworkDownload(std::unique_ptr<ExclusiveFolder> made, Done done)
    : folder(std::move(made))
    , file(folder->file(QLatin1String(kArchiveName)))
    , done(std::move(done))
{
}

// Writes what arrived and hashes it on the way; stops the transfer once it is over the cap
// or the disk refuses it.
void FrameworkDownload::take()
{
    if (tooBig || writeError)
        return;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const QByteArray chunk = reply->readAll();
    received += chunk.size();
    if (received > cap() || announced > cap()) {
        tooBig = true;
        reply->abort();
        return;
    }
    if (file.write(chunk) != chunk.size()) {
        writeError = QStringLiteral("Der Download ließ sich nicht speichern: ") + file.errorString();
        reply->abort();
        return;
    }
    hash.addData(chunk);
}

void FrameworkDownload::finish()
{
    take();
    file.close();
    if (const auto error = failure()) {
        report({nullptr, error});
        return;
    }
    report({folder, std::nullopt});
}

std::optional<QString> FrameworkDownload::failure() const
{
    if (tooBig)
        return tooBigText();
    if (writeError)
        return writeError;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200)
        return FrameworkService::refusalText(status);
    if (reply->error() != QNetworkReply::NoError)
        return FrameworkService::offlineText();
    if (status != 200)
        return FrameworkService::refusalText(status);
    // The exact text of the digest counts: an upper-case or padded one is refused too.
    if (!reply->hasRawHeader("X-Framework-Sha256") || reply->rawHeader("X-Framework-Sha256") != hash.result().toHex())
        return digestMismatchText();
    return std::nullopt;
}

void FrameworkDownload::report(Result result)
{
    // The archive's folder goes with this object unless the result keeps it.
    folder.reset();
    done(std::move(result));
    deleteLater();
}
