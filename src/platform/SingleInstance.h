#pragma once
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps one Nubrik per user (and one of each helper program that asks): the first process
// listens on a user-only local socket in $XDG_RUNTIME_DIR; a later one hands its arguments
// over, prints the answer and exits.
// Wire format, both ways: a 4-byte big-endian length, then that many bytes (the arguments
// as a compact JSON array of texts; the answer as UTF-8 text).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { primary, secondary, failed };
    // Answers the arguments a later process handed over (an intent's text, say).
    using Handler = std::function<QByteArray(const QStringList& arguments)>;

    explicit SingleInstance(QObject* parent = nullptr);
    // Another program's channel, "<name>.sock" beside Nubrik's (the desktop widget's, say).
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Nubrik's own channel.
    static QString appChannel() { return QStringLiteral("nubrik2"); }
    static QString socketPath(const QString& name = appChannel());

    // Becomes the listening instance, or hands `arguments` to the one that listens already
    // (its answer then is in answer()). `failed` with a German `error` when neither works.
    Role claim(const QStringList& arguments, QString* error = nullptr);
    QByteArray answer() const { return lastAnswer; }

    void setHandler(Handler handler) { this->handler = std::move(handler); }

    // Hands `arguments` to the instance that listens and waits for its answer (up to 3 s per
    // step); nothing when none listens. Never becomes the listening one itself.
    static std::optional<QByteArray> handOver(const QStringList& arguments,
                                              const QString& name = appChannel());

    static constexpr int kMaxMessage = 1 << 20;

private:
    bool listen(QString* error);
    void serve(QLocalSocket* socket);

    QString name;
    QLocalServer* server = nullptr;
    Handler handler;
    QByteArray lastAnswer;
};
