#pragma once
#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Sends a form by POST for a test sign-up; tests hand in their own. The address and the body
// are never stored or logged.
class FormSender {
public:
    struct Answer {
        // 0 without an HTTP answer.
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };
    using Done = std::function<void(const Answer&)>;

    virtual ~FormSender() = default;
    // Answers once through `done` on the calling thread.
    virtual void send(const QUrl& url, const QByteArray& body, const Done& done) = 0;

    // The app's sender, on the main thread.
    static FormSender& network();
    // "Angenommen. …" for 200 to 399, else "Nicht angenommen (…)." with the code or the failure.
    static QString verdict(const Answer& answer);
};

// Through a QNetworkAccessManager: form-encoded, asking for JSON, 20 s transfer limit.
class NetworkFormSender : public FormSender {
public:
    explicit NetworkFormSender(QNetworkAccessManager& manager) : manager(manager) {}
    void send(const QUrl& url, const QByteArray& body, const Done& done) override;

private:
    QNetworkAccessManager& manager;
};
