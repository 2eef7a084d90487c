#pragma once
#include "records/Agent.h"
#include "agents/AgentStreamParser.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// The child process of one background run and its two pipes. It lives on one shared I/O
// thread, where it copies standard output into the log, cuts it into lines and parses them;
// every result is handed to the receiver's thread, in the order it arrived, through the
// handlers. Stop signals reach the agent's whole process group.
class BackgroundRunProcess : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // The parsed lines of one chunk of standard output.
        std::function<void(const QList<AgentStreamParser::Parsed>&)> lines;
        // A chunk of standard error, decoded.
        std::function<void(const QString&)> errorText;
        // The exit status; comes last, after both pipes were read to their end.
        std::function<void(int status)> ended;
    };

    // Made on the calling thread, then moved to the I/O thread; deleted there.
    static std::shared_ptr<BackgroundRunProcess> create(Agent agent, QObject* receiver, Handlers handlers);

    // Runs `/bin/sh -c command` in `folder` as the leader of a new process group, standard
    // input from the null device, standard output copied into `logPath` (0600) when that
    // can be opened. Blocks until the process started; the error text when it could not.
    std::optional<QString> start(const QString& command, const QString& folder, const QProcessEnvironment& environment,
                                 const QString& logPath);

    qint64 pid() const { return leader.load(); }
    bool isRunning() const { return running.load(); }
    // Signals the process group while the process runs; false once it has ended.
    bool signal(int signalNumber) const;

private:
    BackgroundRunProcess(Agent agent, QObject* receiver, Handlers handlers);
    std::optional<QString> startHere(const QString& command, const QString& folder,
                                     const QProcessEnvironment& environment, const QString& logPath);
    void readOutput();
    void readErrors();
    void finish(int status);
    void post(std::function<void()> work);

    const Agent agent;
    QObject* const receiver;
    const Handlers handlers;
    QProcess* process = nullptr;
    QFile log;
    QByteArray pending; // output after the last line feed
    qsizetype scanned = 0; // bytes of `pending` already searched for a line feed
    QStringDecoder errorDecoder{QStringDecoder::Utf8};
    std::atomic<qint64> leader{0};
    std::atomic<bool> running{false};
};
