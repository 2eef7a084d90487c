#include "HookSocketLoop.h"
#include "HookConnectionTable.h"
#include "platform/LoopbackPeer.h"

#include <QDebug>
#include <QMutex>
#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr qint64 kMaxRead = 1024 * 1024;
constexpr std::chrono::milliseconds kAcceptRetry{1000};
// Connections taken from the listener per wake-up, so that one thread cannot hoard them.
constexpr int kAcceptBurst = 4;
constexpr quint64 kListenerTag = 0; // connection ids start at 1
constexpr quint32 kListenerEvents = Epoll::readable | Epoll::exclusive;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Error";
    }
}

QByteArray response(int status, const QByteArray& body)
{
    QByteArray out;
    out.reserve(128 + body.size());
    out.append("HTTP/1.1 ").append(QByteArray::number(status)).append(' ').append(reasonPhrase(status));
    out.append("\r\nContent-Type: application/json\r\nContent-Length: ").append(QByteArray::number(body.size()));
    return out.append("\r\nConnection: close\r\n\r\n").append(body);
}
}

// Lets reply functions, which may outlive the loop, hand their answers to its thread
// safely. Answers given while earlier ones still wait go with them: one wake-up of the
// thread for the lot, not one per answer.
class HookSocketLoop::Outbox : public std::enable_shared_from_this<Outbox> {
public:
    explicit Outbox(const Epoll* loop) : loop(loop) {}
    void detach()
    {
        QMutexLocker lock(&mutex);
        loop = nullptr;
    }
    void send(quint64 id, const QByteArray& body)
    {
        QMutexLocker lock(&mutex);
        if (!loop)
            return;
        answers.emplace_back(id, body);
        if (answers.size() > 1)
            return;
        if (batchWakes)
            batchWakes->push_back(shared_from_this());
        else
            loop->wake();
    }
    void wake()
    {
        QMutexLocker lock(&mutex);
        if (loop)
            loop->wake();
    }
    std::vector<std::pair<quint64, QByteArray>> take()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(answers, {});
    }

    // The outboxes an answer batch on this thread still has to wake.
    static thread_local std::vector<std::shared_ptr<Outbox>>* batchWakes;

private:
    QMutex mutex;
    const Epoll* loop;
    std::vector<std::pair<quint64, QByteArray>> answers;
};

thread_local std::vector<std::shared_ptr<HookSocketLoop::Outbox>>* HookSocketLoop::Outbox::batchWakes = nullptr;

HookSocketLoop::AnswerBatch::AnswerBatch()
{
    if (!Outbox::batchWakes)
        Outbox::batchWakes = &wakes;
}

HookSocketLoop::AnswerBatch::~AnswerBatch()
{
    if (Outbox::batchWakes != &wakes)
        return;
    Outbox::batchWakes = nullptr;
    for (const auto& outbox : wakes)
        outbox->wake();
}

HookSocketLoop::HookSocketLoop(const Shared& shared)
    : shared(shared), outbox(std::make_shared<Outbox>(&epoll))
{
    // Exclusive: a new connection wakes one waiting thread, not all of them.
    epoll.add(shared.listener, kListenerEvents, kListenerTag);
    nextSweep = Clock::now();
    thread = std::thread([this] { run(); });
}

HookSocketLoop::~HookSocketLoop()
{
    stop(Clock::now());
    thread.join();
    outbox->detach();
    for (const auto& [id, connection] : connections) {
        shared.table->remove(id);
        ::close(connection.fd);
    }
}

void HookSocketLoop::stop(Clock::time_point deadline)
{
    if (stopping)
        return;
    // The deadline first: the loop may see the stop before the wake-up.
    drainDeadline = deadline;
    stopping = true;
    epoll.wake();
}

void HookSocketLoop::run()
{
    ::pthread_setname_np(::pthread_self(), "nubrik.server");
    while (!stopping) {
        for (const quint64 tag : epoll.wait(msUntilDue())) {
            if (tag == kListenerTag)
                acceptAll();
            else if (tag == Epoll::kWakeTag)
                respondAll();
            else
                ready(tag);
        }
        const auto now = Clock::now();
        if (now >= nextSweep) {
            dropSilent();
            withdrawGone();
            nextSweep = now + std::min<std::chrono::milliseconds>(
                {shared.idleTimeout / 2, shared.requestDeadline / 2, std::chrono::seconds(1)});
        }
        if (!accepting && now >= resumeAccepting) {
            accepting = true;
            epoll.add(shared.listener, kListenerEvents, kListenerTag);
        }
    }
    drain();
}

int HookSocketLoop::msUntilDue() const
{
    // Nothing to sweep: an idle app does not wake.
    if (connections.empty() && accepting)
        return -1;
    auto due = nextSweep;
    if (!accepting)
        due = std::min(due, resumeAccepting);
    // Rounded up, so that a wait never ends just before it is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    return int(std::clamp<qint64>(ms, 0, INT_MAX));
}

void HookSocketLoop::acceptAll()
{
    for (int taken = 0; taken < kAcceptBurst; ++taken) {
        const int fd = ::accept4(shared.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            accept(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            qWarning().noquote() << "NUBRIK server failed:" << qt_error_string(errno);
            // Running out of file handles passes; accepting resumes once it may have.
            epoll.remove(shared.listener);
            accepting = false;
            resumeAccepting = Clock::now() + kAcceptRetry;
        }
        return;
    }
}

void HookSocketLoop::accept(int fd)
{
    const auto id = shared.table->open(fd);
    if (!id) {
        ::close(fd);
        return;
    }
    Connection& connection = connections[*id];
    connection.fd = fd;
    connection.opened = connection.lastActivity = Clock::now();
    // Path and token are checked as soon as the head is in, before any body is read; only
    // a client that showed the token has its body waited for.
    connection.incoming = HookServer::Reader([this, &connection](const HookServer::Request& head) {
        connection.token = shared.token();
        return HookServer::readsBody(head, connection.token, shared.port);
    });
    readable(*id);
}

void HookSocketLoop::ready(quint64 id)
{
    const Connection* connection = find(id);
    if (!connection)
        return;
    switch (connection->stage) {
    case Stage::reading: return readable(id);
    case Stage::waiting: return clientEnded(id);
    case Stage::writing: return writeOutput(id);
    }
}

void HookSocketLoop::readable(quint64 id)
{
    Connection* connection = find(id);
    if (!connection || connection->stage != Stage::reading)
        return;
    std::optional<HookServer::Request> request;
    switch (readRequest(*connection, request)) {
    case Read::complete:
        return dispatch(id, *connection, *request);
    case Read::finished:
        return close(id);
    case Read::more:
        if (connection->incoming.failed() || connection->incoming.size() > HookServer::kMaxBuffer
            || !shared.table->update(id, connection->incoming.size(), connection->incoming.admitted()))
            return close(id);
        connection->lastActivity = Clock::now();
        watch(*connection, id, Epoll::readable);
    }
}

// Reads until the request is complete, nothing more is there (or kMaxRead was taken), or
// the peer has finished sending or failed.
HookSocketLoop::Read HookSocketLoop::readRequest(Connection& connection, std::optional<HookServer::Request>& request)
{
    char chunk[65536];
    qint64 taken = 0;
    while (taken < kMaxRead) {
        const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            taken += n;
            request = connection.incoming.append(QByteArrayView(chunk, n));
            if (request)
                return Read::complete;
            if (connection.incoming.failed())
                return Read::more;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ? Read::finished : Read::more;
        }
    }
    return Read::more;
}

void HookSocketLoop::dispatch(quint64 id, Connection& connection, const HookServer::Request& request)
{
    connection.stage = Stage::waiting;
    watch(connection, id, Epoll::none);
    connection.incoming = {};
    // Answered from here on, so never dropped to make room; unless that happened already.
    if (!shared.table->update(id, 0, true))
        return close(id);
    auto routed = HookServer::route(request, connection.token, shared.port);
    if (const auto* answer = std::get_if<HookServer::Answer>(&routed))
        return respond(id, answer->status, answer->body);
    connection.reply = makeReply(id);
    // A request whose client gives up goes at once, not at its handler's timeout.
    watch(connection, id, Epoll::hangUp);
    shared.deliver(std::get<QJsonObject>(std::move(routed)), connection.reply);
}

HookServer::Reply HookSocketLoop::makeReply(quint64 id) const
{
    auto replied = std::make_shared<std::atomic_bool>(false);
    return [replied, outbox = outbox, id](const QString& body) {
        if (!replied->exchange(true))
            outbox->send(id, body.toUtf8());
    };
}

// Sends every answer the outbox holds.
void HookSocketLoop::respondAll()
{
    epoll.clearWake();
    for (const auto& [id, body] : outbox->take())
        respond(id, 200, body);
}

// Sends the status and body, then closes; nothing when the connection is gone or answered.
void HookSocketLoop::respond(quint64 id, int status, const QByteArray& body)
{
    Connection* connection = find(id);
    if (!connection || connection->stage != Stage::waiting)
        return;
    connection->stage = Stage::writing;
    connection->output = response(status, body);
    writeOutput(id);
}

void HookSocketLoop::writeOutput(quint64 id)
{
    Connection* connection = find(id);
    if (!connection || connection->stage != Stage::writing)
        return;
    while (!connection->output.isEmpty()) {
        const ssize_t n = ::send(connection->fd, connection->output.constData(), size_t(connection->output.size()), MSG_NOSIGNAL);
        if (n > 0) {
            connection->output.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return watch(*connection, id, Epoll::writable);
        } else {
            return close(id); // the client is gone
        }
    }
    // Unread input would make closing reset the connection and could cost the client its
    // reply; a well-behaved client sends nothing more.
    discardInput(connection->fd);
    close(id);
}

void HookSocketLoop::discardInput(int fd)
{
    char chunk[65536];
    qint64 taken = 0;
    ssize_t n;
    while (taken < kMaxRead && ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0 || (n < 0 && errno == EINTR)))
        taken += std::max<ssize_t>(n, 0);
}

// Watches the connection for these events; none takes it off the epoll set.
void HookSocketLoop::watch(Connection& connection, quint64 id, quint32 events)
{
    epoll.change(connection.fd, connection.watched, events, id);
    connection.watched = events;
}

// Drops requests that stay incomplete: silent ones, and ones that trickle in for too long.
// A request waiting for its handler (a permission request) is never dropped here.
void HookSocketLoop::dropSilent()
{
    const auto now = Clock::now();
    std::vector<quint64> silent;
    for (const auto& [id, connection] : connections)
        if (connection.stage == Stage::reading
            && (connection.lastActivity < now - shared.idleTimeout || connection.opened < now - shared.requestDeadline))
            silent.push_back(id);
    for (const quint64 id : silent)
        close(id);
}

// The client of a waiting request finished sending, or failed. One that still holds its end
// may wait for the answer: the sweeps look at it again, as no event tells when it goes.
void HookSocketLoop::clientEnded(quint64 id)
{
    Connection& connection = *find(id);
    // Watched on, the ended sending would wake the loop again and again.
    watch(connection, id, Epoll::none);
    connection.sendingEnded = true;
    if (!LoopbackPeer::held(connection.fd))
        withdraw(id);
}

void HookSocketLoop::withdrawGone()
{
    std::vector<quint64> gone;
    for (const auto& [id, connection] : connections)
        if (connection.stage == Stage::waiting && connection.sendingEnded && !LoopbackPeer::held(connection.fd))
            gone.push_back(id);
    for (const quint64 id : gone)
        withdraw(id);
}

// No one can take the answer any more: the handler lets the request go.
void HookSocketLoop::withdraw(quint64 id)
{
    shared.hangUp(find(id)->reply);
    close(id);
}

// Sends the answers handed over before the stop and what is still queued for answered
// clients, until the deadline.
void HookSocketLoop::drain()
{
    respondAll();
    while (Clock::now() < drainDeadline.load()) {
        std::vector<int> writers;
        std::vector<quint64> ids;
        for (const auto& [id, connection] : connections) {
            if (connection.stage == Stage::writing) {
                writers.push_back(connection.fd);
                ids.push_back(id);
            }
        }
        if (writers.empty())
            return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(drainDeadline.load() - Clock::now());
        Epoll::waitWritable(writers, int(std::max<qint64>(left.count(), 0)));
        for (const quint64 id : ids)
            writeOutput(id);
    }
}

void HookSocketLoop::close(quint64 id)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    // Out of the table first: a thread making room may shut the descriptor down until then.
    shared.table->remove(id);
    ::close(it->second.fd); // also takes it off the epoll set
    connections.erase(it);
}

HookSocketLoop::Connection* HookSocketLoop::find(quint64 id)
{
    const auto it = connections.find(id);
    return it == connections.end() ? nullptr : &it->second;
}
