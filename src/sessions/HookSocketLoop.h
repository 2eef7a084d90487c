#pragma once
#include "HookServer.h"
#include "platform/Epoll.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

class HookConnectionTable;

// One of the hook server's socket threads: a loop over an epoll set that accepts from the shared
// listener, reads requests, and writes the answers of its own connections. Connections
// are plain non-blocking descriptors, so the loop decides exactly when it reads: it stops
// after the one request, and a peer that finishes sending still gets its reply. A peer that
// closes while its request waits for the handler takes the request along.
class HookSocketLoop {
    class Outbox;

public:
    // What every socket thread of one server shares.
    struct Shared {
        int listener = -1;
        quint16 port = 0;
        HookServer::TokenProvider token;
        std::chrono::milliseconds idleTimeout;
        std::chrono::milliseconds requestDeadline;
        HookConnectionTable* table = nullptr;
        // Hands a request to the handler's thread; called on this loop's thread.
        std::function<void(QJsonObject request, HookServer::Reply reply)> deliver;
        // Tells the handler's thread, after the request, that its client hung up unanswered.
        std::function<void(HookServer::Reply reply)> hangUp;
    };

    // Starts the thread.
    explicit HookSocketLoop(const Shared& shared);
    // Stops the loop (see stop) and waits for its thread.
    ~HookSocketLoop();
    HookSocketLoop(const HookSocketLoop&) = delete;
    HookSocketLoop& operator=(const HookSocketLoop&) = delete;

    // Answers given on this thread while a batch lives wake each socket thread once, when
    // the batch ends, rather than once per answer.
    class AnswerBatch {
    public:
        AnswerBatch();
        ~AnswerBatch();
        AnswerBatch(const AnswerBatch&) = delete;
        AnswerBatch& operator=(const AnswerBatch&) = delete;

    private:
        std::vector<std::shared_ptr<Outbox>> wakes;
    };

    // Stops accepting; replies handed over by then still go out until `deadline`, then
    // every connection closes. Returns at once; the destructor waits. Only the thread that
    // made the loop calls it.
    void stop(std::chrono::steady_clock::time_point deadline);

private:
    enum class Stage {
        reading, // the request is not complete yet
        waiting, // dispatched: reading has stopped until the reply is written
        writing  // the reply is partly written
    };
    struct Connection {
        int fd = -1;
        Stage stage = Stage::reading;
        quint32 watched = Epoll::none; // the events asked for, none when not registered
        HookServer::Reader incoming;
        QString token; // as it was when the head came in
        QByteArray output;
        std::chrono::steady_clock::time_point opened;
        std::chrono::steady_clock::time_point lastActivity;
        HookServer::Reply reply;   // while waiting for the handler's answer
        bool sendingEnded = false; // the client of a waiting request sends no more
    };
    enum class Read { more, complete, finished };

    void run();
    int msUntilDue() const;
    void acceptAll();
    void accept(int fd);
    void ready(quint64 id);
    void readable(quint64 id);
    static Read readRequest(Connection& connection, std::optional<HookServer::Request>& request);
    void dispatch(quint64 id, Connection& connection, const HookServer::Request& request);
    HookServer::Reply makeReply(quint64 id) const;
    void respondAll();
    void respond(quint64 id, int status, const QByteArray& body);
    void writeOutput(quint64 id);
    static void discardInput(int fd);
    void watch(Connection& connection, quint64 id, quint32 events);
    void dropSilent();
    void clientEnded(quint64 id);
    void withdrawGone();
    void withdraw(quint64 id);
    void drain();
    void close(quint64 id);
    Connection* find(quint64 id);

    const Shared shared;
    Epoll epoll;
    const std::shared_ptr<Outbox> outbox;
    std::unordered_map<quint64, Connection> connections;
    std::chrono::steady_clock::time_point nextSweep;
    std::chrono::steady_clock::time_point resumeAccepting;
    bool accepting = true;
    std::atomic_bool stopping{false};
    std::atomic<std::chrono::steady_clock::time_point> drainDeadline{};
    std::thread thread;
};
