/*
 * Runs the preview as a child process and talks to it over a socket pair. Opening a web view hands
 * out a number, starts the process when there is no channel and sends the request; later messages
 * go out only for numbers still open, and answers come back as signals after the same check. A
 * failure empties the sets and reports each number that was open, while closing the last web view
 * starts a timer that ends the idle process.
 */
#include "PreviewProcess.h"
#include "PreviewChannel.h"
#include "PreviewWire.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Why `process` did not start: what its program file says, else what the system said.
QString whyNotStarted(const QProcess& process)
{
    const QFileInfo program(process.program());
    if (!program.exists())
        return QStringLiteral("„%1“ fehlt").arg(program.filePath());
    if (!program.isExecutable())
        return QStringLiteral("„%1“ ist nicht ausführbar").arg(program.filePath());
    return process.errorString();
}
}

PreviewProcess::Setup& PreviewProcess::setup()
{
    static Setup setup;
    return setup;
}

QString PreviewProcess::notStarted(const QString& reason)
{
    return QStringLiteral("Die Vorschau ließ sich nicht starten: %1. „Neu laden“ versucht es noch einmal.").arg(reason);
}

PreviewProcess& PreviewProcess::shared()
{
    static auto* instance = new PreviewProcess(QCoreApplication::instance());
    return *instance;
}

PreviewProcess::PreviewProcess(QObject* parent) : QObject(parent)
{
    grace.setSingleShot(true);
    connect(&grace, &QTimer::timeout, this, [this] { retire(true); });
}

PreviewProcess::~PreviewProcess()
{
    // The app quits: what still runs of the preview goes with it.
    for (QProcess* running : findChildren<QProcess*>()) {
        // Keeps the finished handler from running on this half-destroyed object while the wait
        // below reaps the process.
        running->disconnect(this);
        running->kill();
        running->waitForFinished(kEndLimitMs);
    }
}

int PreviewProcess::open(const QString& site, int cssWidth)
{
    grace.stop();
    // Numbers count on across restarts instead of starting over, so a late message for a closed
    // web view cannot match a newer one.
    const int web = ++lastWeb;
    webs.insert(web);
    if (!channel)
        start();
    // Still null when the socket pair could not be made; the number is returned all the same and
    // its failure signal follows.
    if (channel)
        channel->send(PreviewWire::encode(PreviewWire::Open{web, site, cssWidth}));
    return web;
}

void PreviewProcess::follow(int web, const PreviewWebState::Inputs& inputs)
{
    if (channel && webs.contains(web))
        channel->send(PreviewWire::encode(PreviewWire::Follow{web, inputs}));
}

void PreviewProcess::close(int web)
{
    // A number that has already failed or been closed is no longer in the set, so closing it again
    // neither sends anything nor restarts the grace timer.
    if (!webs.remove(web))
        return;
    shown.remove(web);
    if (channel)
        channel->send(PreviewWire::encode(PreviewWire::Close{web}));
    if (webs.isEmpty())
        grace.start(setup().graceMs);
}

qint64 PreviewProcess::processId() const
{
    return process ? process->processId() : 0;
}

void PreviewProcess::start()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // Queued so that the caller of open has its number before the failure signal names it.
        QMetaObject::invokeMethod(this, [this, reason] { lose(notStarted(reason)); }, Qt::QueuedConnection);
        return;
    }
    // The process's end stays open across its exec, under its own number; nothing else started
    // meanwhile gets it.
    const int theirs = ends[1];
    auto* started = new QProcess(this);
    started->setProgram(setup().program.isEmpty() ? QCoreApplication::applicationFilePath() : setup().program);
    started->setArguments(setup().arguments + QStringList{QString::number(theirs)});
    started->setStandardInputFile(QProcess::nullDevice());
    started->setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child after the fork, so clearing close-on-exec there leaves the flag set on
    // this process's own copy.
    started->setChildProcessModifier([theirs] { fcntl(theirs, F_SETFD, 0); });
    connect(started, &QProcess::errorOccurred, this, [this, started](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        started->deleteLater();
        if (started == process)
            lose(notStarted(whyNotStarted(*started)));
    }, Qt::QueuedConnection);
    connect(started, &QProcess::finished, this, [this, started] {
        started->deleteLater();
        // A process that was retired is no longer the current one; its late end must not fail the
        // web views of a successor.
        if (started == process)
            lose(crashed);
        emit ended();
    });
    // A program that never starts closes its end of the channel too, before or after the
    // process says so: until it is known to run, the process's own signals tell what happened.
    connect(started, &QProcess::started, this, [this, started] {
        // The channel is set and cleared together with the process, so it exists whenever this is
        // still the current one.
        if (started == process && !channel->isOpen())
            lose(crashed);
    });
    process = started;
    channel = new PreviewChannel(ends[0], this);
    connect(channel, &PreviewChannel::received, this, &PreviewProcess::take);
    connect(channel, &PreviewChannel::closed, this, [this] {
        if (process && process->state() == QProcess::Running)
            lose(crashed);
    });
    // Started last, when members and connections are in place. This process then closes its copy
    // of the child's end; if it stayed open, the child's exit would not show as the end of the
    // channel.
    started->start();
    ::close(theirs);
}

void PreviewProcess::take(const QByteArray& line)
{
    const auto message = PreviewWire::toApp(line);
    if (!message) {
        qWarning("The preview process sent what it must not; it is ended.");
        return lose(crashed);
    }
    if (const auto* shows = std::get_if<PreviewWire::Window>(&*message)) {
        // One window per web view, and only for one still open.
        if (webs.contains(shows->web) && !shown.contains(shows->web)) {
            shown.insert(shows->web);
            emit window(shows->web, shows->window);
        }
    } else if (const auto* done = std::get_if<PreviewWire::Loaded>(&*message)) {
        if (webs.contains(done->web))
            emit loaded(done->web);
    } else if (const auto* spot = std::get_if<PreviewWire::Picked>(&*message)) {
        if (webs.contains(spot->web))
            emit picked(spot->web, PreviewWebState::picked(spot->spot));
    }
}

void PreviewProcess::lose(const QString& why)
{
    // The sets are emptied and the process retired before any signal goes out, so a slot that
    // opens a web view again gets a new process, and its number is not among those failed here.
    const QSet<int> gone = std::exchange(webs, {});
    shown.clear();
    retire(false);
    for (const int web : gone)
        emit failed(web, why);
}

void PreviewProcess::retire(bool gently)
{
    grace.stop();
    if (channel) {
        // Disconnected first, so that closing the channel here cannot come back as a lost process.
        channel->disconnect(this);
        channel->close();
        channel->deleteLater();
        channel = nullptr;
    }
    // Cleared before the kill, so the finished handler sees a process that is no longer current
    // and only reports its end.
    QProcess* ending = std::exchange(process, nullptr);
    if (!ending)
        return;
    // The timer is bound to the process object: if it finishes in time, it is deleted and the kill
    // never fires.
    if (gently)
        QTimer::singleShot(kEndLimitMs, ending, &QProcess::kill);
    else
        ending->kill();
}
