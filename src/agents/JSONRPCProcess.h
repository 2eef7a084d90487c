#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

// A child process spoken to with JSON-RPC 2.0, one compact JSON object per line on its
// standard input and output. Used by one thread; `call` blocks it until the answer comes, the
// time limit passes or the child ends. Writing to a child that has ended is harmless: the
// request just gets no answer.
class JSONRPCProcess {
public:
    JSONRPCProcess(QString executable, QStringList arguments, QProcessEnvironment environment);
    ~JSONRPCProcess();
    JSONRPCProcess(const JSONRPCProcess&) = delete;
    JSONRPCProcess& operator=(const JSONRPCProcess&) = delete;

    // Launches the child in the user's home folder with standard error discarded.
    bool start();
    // The answer's "result"; nothing for an error answer, a null or missing result, no answer
    // within `timeoutSeconds`, or a child that has ended.
    std::optional<QJsonValue> call(qint64 id, const QString& method, const QJsonObject& params,
                                   double timeoutSeconds);
    // A message without id, which gets no answer.
    void notify(const QString& method);
    // The "message" of the last error answer, when it had one.
    std::optional<QString> lastError() const { return lastErrorMessage; }
    // Closes the child's input and ends it (with every helper it started) if it still runs.
    void stop();

private:
    void send(const QJsonObject& message);
    void readAvailable();
    void takeLine(const QByteArray& line);
    // Whether the answer to `id` has come; `result` gets it (nothing when it was null).
    bool answered(qint64 id, std::optional<QJsonValue>& result) const;

    QProcess process;
    QByteArray buffer;
    // A failed or empty answer is kept as null.
    QHash<qint64, QJsonValue> responses;
    std::optional<QString> lastErrorMessage;
};
