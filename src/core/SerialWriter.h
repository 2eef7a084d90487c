#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The one thread that encodes and writes whole state files (the project registry, run
// records), so the main thread never does. Writes are atomic (AtomicFile). A write asked
// for while an older one of the same file still waits replaces it: the newest state wins,
// and a file is never written out of order. Whatever was asked for is written before the
// process ends (`flush` at quit; the destructor of the shared writer as the last resort).
// Every member is safe to call from any thread.
class SerialWriter {
public:
    // Makes the bytes to write; runs on the writer thread.
    using Encode = std::function<QByteArray()>;
    // Told the outcome of a write: empty when written, else the German reason.
    using Done = std::function<void(const QString& error)>;

    // Writes of one file that build on each other, each holding the changes of those before it.
    // Once one of them fails, the later ones asked for before `reopen` fail with its reason
    // and write nothing: a change whose write failed never reaches the disk with a later one.
    class Chain {
    public:
        // Called once the owner has taken back what the failed write held: writes asked for
        // from now on are made.
        void reopen();

    private:
        friend class SerialWriter;
        quint64 asking();
        // Why the write asked for in `round` must not be made; empty when it may.
        QString refusal(quint64 round);
        void broken(quint64 round, const QString& why);

        std::mutex lock;
        quint64 round = 0;
        std::optional<quint64> brokenRound;
        QString reason;
    };

    static SerialWriter& shared();

    SerialWriter();
    // Writes what is still asked for, then stops the thread.
    ~SerialWriter();
    SerialWriter(const SerialWriter&) = delete;
    SerialWriter& operator=(const SerialWriter&) = delete;

    // Queues writing `encode()` to `path` with `permissions` (when given), as a link of `chain`
    // when given. `done` runs on the thread of `context` once the write is over; a write
    // replaced by a newer one is never made and tells nothing. Without a context, nobody is told.
    void write(const QString& path, Encode encode, QObject* context = nullptr, Done done = {},
               std::optional<QFileDevice::Permissions> permissions = std::nullopt,
               std::shared_ptr<Chain> chain = nullptr);
    // Blocks until everything asked for so far is on disk (or failed). Called at quit and
    // before a file that may still be waiting here is read back.
    void flush();

private:
    struct Job {
        Encode encode;
        QPointer<QObject> context;
        Done done;
        std::optional<QFileDevice::Permissions> permissions;
        std::shared_ptr<Chain> chain;
        quint64 round = 0;
    };

    void run();
    void perform(const QString& path, const Job& job);
    static QString written(const QString& path, const Job& job);

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    // Paths in the order their oldest waiting write was asked for; each path once.
    std::deque<QString> order;
    QHash<QString, Job> waiting;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};
