#include "ProgramRecognizer.h"
#include "ProcessGroup.h"

#include <QTimer>
#include <csignal>

namespace {
constexpr int kKillAfterMs = 2000;
}

ProgramRecognizer::ProgramRecognizer(const QString& program, QObject* parent) : Recognizer(parent), program(program)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    connect(&process, &QProcess::readyReadStandardOutput, this, &ProgramRecognizer::readLines);
    connect(&process, &QProcess::finished, this, &ProgramRecognizer::exited);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !cancelled)
            Q_EMIT failed(process.errorString());
    });
}

ProgramRecognizer::~ProgramRecognizer()
{
    cancel();
    // Killed, the leader ends at once; reaping it here keeps the process object quiet.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
}

void ProgramRecognizer::start()
{
    ProcessGroup::leadOwnGroup(process);
    process.start(program, {});
}

void ProgramRecognizer::appendAudio(const QByteArray& pcm)
{
    if (process.state() == QProcess::Running)
        process.write(pcm);
}

void ProgramRecognizer::endAudio()
{
    process.closeWriteChannel();
}

// The program may hang; its group gets a terminate now and a kill later, without waiting here.
void ProgramRecognizer::cancel()
{
    if (cancelled)
        return;
    cancelled = true;
    disconnect(&process, nullptr, this, nullptr);
    stopGroup();
}

void ProgramRecognizer::stopGroup()
{
    const qint64 leader = process.processId();
    if (leader <= 0 || process.state() == QProcess::NotRunning)
        return;
    ProcessGroup::signal(leader, SIGTERM);
    // Helpers that ignore the terminate go a little later; the leader itself is killed and
    // reaped at once when this recogniser is deleted.
    QTimer::singleShot(kKillAfterMs, [leader] { ProcessGroup::signal(leader, SIGKILL); });
}

void ProgramRecognizer::readLines()
{
    while (process.canReadLine()) {
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        if (line == last)
            continue;
        last = line;
        Q_EMIT partialText(line);
    }
}

void ProgramRecognizer::exited(int status, QProcess::ExitStatus how)
{
    if (cancelled)
        return;
    readLines();
    const QString rest = QString::fromUtf8(process.readAll()).trimmed();
    if (!rest.isEmpty())
        last = rest;
    if (how == QProcess::NormalExit && status == 0)
        Q_EMIT finalText(last);
    else
        Q_EMIT failed(QStringLiteral("Spracherkenner endete mit Status %1").arg(status));
}
