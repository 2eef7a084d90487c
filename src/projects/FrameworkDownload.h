#pragma once
#include "platform/ExclusiveFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Fetches the framework package into "nbf-<UUID>/framework.zip" in the temporary folder,
// hashing it while it streams in, and checks it against the answer's "X-Framework-Sha256".
// Lives on the main thread; deletes itself after reporting.
class FrameworkDownload : public QObject {
    Q_OBJECT
public:
    // Packages over this many bytes are dropped while they arrive.
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;
    static constexpr const char* kArchiveName = "framework.zip";

    struct Result {
        // The folder holding the verified archive; nothing on failure.
        std::shared_ptr<ExclusiveFolder> folder;
        std::optional<QString> error;
    };
    using Done = std::function<void(Result)>;

    // Starts the download; `done` runs once on the main thread.
    static void start(QNetworkAccessManager& network, const QNetworkRequest& request, Done done);

    static QString digestMismatchText();
    static QString tooBigText();

private:
    FrameworkDownload(std::unique_ptr<ExclusiveFolder> folder, Done done);
    void take();
    void finish();
    std::optional<QString> failure() const;
    void report(Result result);

    std::shared_ptr<ExclusiveFolder> folder;
    QFile file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QNetworkReply* reply = nullptr;
    qint64 received = 0;
    bool tooBig = false;
    std::optional<QString> writeError;
    Done done;
};
