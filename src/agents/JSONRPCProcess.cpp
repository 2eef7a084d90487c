/*
 * Exchanges line-based JSON messages with a child process and matches answers to requests by id,
 * without needing an event loop. A call writes its request, then alternates between draining
 * output and waiting until the answer, the deadline or the end of the child. Raw bytes collect in
 * a buffer, whole lines become entries in a table of answers, and the call looks up its id there.
 * Entries are never removed, so ids must not repeat within one object: a reused id would get the
 * old answer at once.
 */
#include "JSONRPCProcess.h"
#include "core/JsonWriter.h"
#include "platform/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <climits>
#include <cmath>
#include <csignal>
#include <ctime>
#include <pthread.h>

namespace {
// How long a write may take before the request counts as unsent.
constexpr int kWriteTimeoutMs = 5000;
// How long the child gets to end after the request to terminate.
constexpr int kTerminateGraceMs = 2000;

// JSON numbers arrive as doubles. The limit of 9.0e15 lies just below 2^53, up to which doubles
// hold integers exactly, so the cast loses nothing. 3 and 3.0 are accepted; 3.5 and "3" are not.
std::optional<qint64> integerId(const QJsonValue& id)
{
    if (!id.isDouble())
        return std::nullopt;
    const double number = id.toDouble();
    if (number != std::trunc(number) || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// While alive, a write to a child that has gone cannot end the app: SIGPIPE is blocked for
// this thread only (children started elsewhere keep the default), and one that the write
// raised is taken before the old mask returns.
class QuietBrokenPipe {
public:
    QuietBrokenPipe()
    {
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
        // A SIGPIPE that was already waiting is not this guard's and must still be pending
        // afterwards.
        pendingBefore = isPending();
    }
    // Guards may nest, as when call holds one while send makes another: the inner one restores a
    // mask in which SIGPIPE is still blocked. Unblocking with the signal still pending would
    // deliver it and by default end the app.
    ~QuietBrokenPipe()
    {
        if (!pendingBefore && isPending()) {
            const timespec noWait{};
            sigtimedwait(&pipeSignal, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    QuietBrokenPipe(const QuietBrokenPipe&) = delete;
    QuietBrokenPipe& operator=(const QuietBrokenPipe&) = delete;

private:
    static bool isPending()
    {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }

    sigset_t pipeSignal;
    sigset_t previousMask;
    bool pendingBefore = false;
};

// 1.5 seconds become 1500 ms and a negative time becomes 0, which expires at once. The upper bound
// keeps the remaining time within the int that the wait takes.
QDeadlineTimer deadlineIn(double seconds)
{
    return QDeadlineTimer(qint64(qBound(0.0, seconds * 1000.0, double(INT_MAX))));
}
}

JSONRPCProcess::JSONRPCProcess(QString executable, QStringList arguments, QProcessEnvironment environment)
{
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
}

JSONRPCProcess::~JSONRPCProcess()
{
    stop();
}

bool JSONRPCProcess::start()
{
    process.start();
    // Waits without a limit until the launch has either succeeded or failed.
    return process.waitForStarted(-1);
}

std::optional<QJsonValue> JSONRPCProcess::call(qint64 id, const QString& method, const QJsonObject& params,
                                               double timeoutSeconds)
{
    // Pending output may also be written while waiting for the answer.
    const QuietBrokenPipe quiet;
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    // The clock starts after the send, so time spent writing comes on top of timeoutSeconds.
    const QDeadlineTimer deadline = deadlineIn(timeoutSeconds);
    std::optional<QJsonValue> result;
    for (;;) {
        // Drained before the state is checked, so an answer left behind by a child that has just
        // ended still counts.
        readAvailable();
        if (answered(id, result) || process.state() != QProcess::Running || deadline.hasExpired())
            return result;
        // False: the time is up or the child's output ended; take what came before that.
        if (!ProcessGroup::waitForReadyRead(process, int(deadline.remainingTime()))) {
            readAvailable();
            answered(id, result);
            return result;
        }
    }
}

void JSONRPCProcess::notify(const QString& method)
{
    send({{"jsonrpc", "2.0"}, {"method", method}});
}

void JSONRPCProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    const QuietBrokenPipe quiet;
    process.closeWriteChannel();
    ProcessGroup::stop(process, kTerminateGraceMs);
}

void JSONRPCProcess::send(const QJsonObject& message)
{
    if (process.state() != QProcess::Running)
        return;
    // write may only fill Qt's buffer and the wait does the actual writing, so both need the
    // guard. A write that fails or takes too long is not reported; the caller sees it as a missing
    // answer.
    const QuietBrokenPipe quiet;
    process.write(JsonWriter::compact(message) + '\n');
    process.waitForBytesWritten(kWriteTimeoutMs);
}

void JSONRPCProcess::readAvailable()
{
    buffer += process.readAllStandardOutput();
    qsizetype end;
    // One read may bring several lines or part of one. The piece after the last newline stays in
    // the buffer until the next read completes it.
    while ((end = buffer.indexOf('\n')) >= 0) {
        takeLine(buffer.left(end));
        buffer.remove(0, end + 1);
    }
}

void JSONRPCProcess::takeLine(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    const std::optional<qint64> id = integerId(message.value("id"));
    if (!id)
        return;
    const QJsonValue error = message.value("error");
    if (error.isObject()) {
        const QJsonValue text = error.toObject().value("message");
        // An error without a text clears the previous one, so lastError cannot show the message of
        // an earlier failure.
        lastErrorMessage = text.isString() ? std::optional(text.toString()) : std::nullopt;
        responses.insert(*id, QJsonValue::Null);
        return;
    }
    const QJsonValue result = message.value("result");
    // A missing result is stored as null too, because the entry itself is what ends the waiting in
    // call.
    responses.insert(*id, result.isUndefined() ? QJsonValue(QJsonValue::Null) : result);
}

bool JSONRPCProcess::answered(qint64 id, std::optional<QJsonValue>& result) const
{
    const auto hit = responses.constFind(id);
    if (hit == responses.cend())
        return false;
    result = hit->isNull() ? std::nullopt : std::optional(*hit);
    return true;
}
