#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// The scan script's child process with its pipes. It lives on a thread of its own, where it
// cuts standard output into lines and parses them; the JSON objects reach the receiver's
// thread in order, at most one batch per pass of its event loop, so a flood of lines never
// holds up the receiver for long.
// The child leads its own process group, so a stop reaches the browser it started as well.
class FunnelScanProcess : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // Progress objects of complete lines; any other line is dropped.
        std::function<void(const QList<QJsonObject>&)> objects;
        // The exit status, 128 + the signal for an end by signal; comes after the last batch.
        std::function<void(int status)> ended;
    };

    static constexpr qsizetype kBatch = 200;
    // Progress lines are short; a longer one is dropped unread, never collected.
    static constexpr qsizetype kMaxLine = 256 * 1024;

    // Made on the calling thread, then moved to the I/O thread; deleted there.
    static std::shared_ptr<FunnelScanProcess> create(QObject* receiver, Handlers handlers);

    // Starts `program` with `arguments`, standard error to the null device. Blocks until the
    // process started; the error text when it could not.
    std::optional<QString> start(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment);
    // Writes to the child's standard input; nothing once it has ended.
    void write(const QByteArray& bytes);
    bool isRunning() const { return running.load(); }
    // Signals the process group while the process runs; false once it has ended.
    bool signal(int signalNumber) const;

private:
    class Outbox;

    FunnelScanProcess(QObject* receiver, Handlers handlers);
    std::optional<QString> startHere(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& environment);
    void readOutput();
    void finish(int status);

    const std::shared_ptr<Outbox> outbox;
    QProcess* process = nullptr;
    QByteArray pending; // output after the last line feed
    bool overlong = false; // the line being read passed kMaxLine: skipped up to its line feed
    std::atomic<qint64> leader{0};
    std::atomic<bool> running{false};
};
