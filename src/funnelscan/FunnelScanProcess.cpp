#include "FunnelScanProcess.h"

#include "platform/ProcessGroup.h"

#include <QJsonDocument>
#include <QProcess>
#include <QThread>

namespace {
QThread* ioThread()
{
    static QThread* thread = [] {
        auto* made = new QThread;
        made->setObjectName(QStringLiteral("nubrik.scan"));
        made->start();
        return made;
    }();
    return thread;
}
}

std::shared_ptr<FunnelScanProcess> FunnelScanProcess::create(QObject* receiver, Handlers handlers)
{
    auto* made = new FunnelScanProcess(receiver, std::move(handlers));
    made->moveToThread(ioThread());
    return std::shared_ptr<FunnelScanProcess>(made, [](FunnelScanProcess* gone) { gone->deleteLater(); });
}

FunnelScanProcess::FunnelScanProcess(QObject* receiver, Handlers handlers)
    : receiver(receiver), handlers(std::move(handlers))
{
}

std::optional<QString> FunnelScanProcess::start(const QString& program, const QStringList& arguments,
                                                const QProcessEnvironment& environment)
{
    std::optional<QString> error;
    QMetaObject::invokeMethod(
        this, [&] { error = startHere(program, arguments, environment); }, Qt::BlockingQueuedConnection);
    return error;
}

std::optional<QString> FunnelScanProcess::startHere(const QString& program, const QStringList& arguments,
                                                    const QProcessEnvironment& environment)
{
    process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(*process);
    connect(process, &QProcess::readyReadStandardOutput, this, &FunnelScanProcess::readOutput);
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus exit) {
        finish(exit == QProcess::CrashExit ? 128 + code : code);
    });
    process->start();
    if (!process->waitForStarted(-1))
        return process->errorString();
    leader = process->processId();
    running = true;
    return std::nullopt;
}

void FunnelScanProcess::write(const QByteArray& bytes)
{
    QMetaObject::invokeMethod(this, [this, bytes] {
        if (process && process->state() == QProcess::Running)
            process->write(bytes);
    });
}

bool FunnelScanProcess::signal(int signalNumber) const
{
    return running.load() && ProcessGroup::signal(leader.load(), signalNumber);
}

void FunnelScanProcess::readOutput()
{
    QByteArray output = process->readAllStandardOutput();
    if (overlong) {
        const qsizetype end = output.indexOf('\n');
        if (end < 0)
            return;
        output.remove(0, end + 1);
        overlong = false;
    }
    pending.append(output);
    QList<QJsonObject> batch;
    qsizetype lineStart = 0;
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', lineStart)) {
        const qsizetype length = end - lineStart;
        const QJsonDocument line = length > kMaxLine ? QJsonDocument() : QJsonDocument::fromJson(pending.sliced(lineStart, length));
        lineStart = end + 1;
        if (!line.isObject())
            continue;
        batch.append(line.object());
        if (batch.size() == kBatch)
            post([sink = handlers.objects, full = std::exchange(batch, {})] { sink(full); });
    }
    pending.remove(0, lineStart);
    if (pending.size() > kMaxLine) {
        pending.clear();
        overlong = true;
    }
    if (!batch.isEmpty())
        post([sink = handlers.objects, batch] { sink(batch); });
}

void FunnelScanProcess::finish(int status)
{
    // Lines that arrived with the end still count; a last line without a line feed does not.
    readOutput();
    pending.clear();
    running = false;
    post([sink = handlers.ended, status] { sink(status); });
}

void FunnelScanProcess::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
}
