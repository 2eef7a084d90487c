#include "HookServer.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"
#include "core/PollEventDispatcher.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QTcpServer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace {
constexpr qint64 kMaxRead = 1024 * 1024;
constexpr int kListenBacklog = 128;
constexpr std::chrono::milliseconds kAcceptRetry{1000};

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
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

QString germanListenError(const QTcpServer& server)
{
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError: return QStringLiteral("Der Port wird schon von einem anderen Programm benutzt.");
    case QAbstractSocket::SocketAccessError: return QStringLiteral("Keine Berechtigung für diesen Port.");
    default: return server.errorString();
    }
}
}

// Lives on the server thread: owns the listener and every connection. Connections are
// plain non-blocking descriptors, so the server decides exactly when it reads: it stops
// after the one request, and a peer that finishes sending still gets its reply.
class HookServer::Worker : public QObject {
public:
    // Lets reply functions, which may outlive the server, hand their answers to its thread
    // safely. Answers given while earlier ones still wait go with them: one wake-up of the
    // server thread for the lot, not one per answer.
    class Outbox {
    public:
        explicit Outbox(Worker* worker) : worker(worker) {}
        void detach()
        {
            QMutexLocker lock(&mutex);
            worker = nullptr;
        }
        void send(quint64 id, const QByteArray& body)
        {
            QMutexLocker lock(&mutex);
            if (!worker)
                return;
            answers.push_back({id, body});
            if (answers.size() == 1)
                QMetaObject::invokeMethod(worker, [w = worker] { w->respondAll(); }, Qt::QueuedConnection);
        }
        std::vector<std::pair<quint64, QByteArray>> take()
        {
            QMutexLocker lock(&mutex);
            return std::exchange(answers, {});
        }

    private:
        QMutex mutex;
        Worker* worker;
        std::vector<std::pair<quint64, QByteArray>> answers;
    };

    // Requests for the handler on the owner's thread; like the outbox, one wake-up for the
    // requests that arrive while earlier ones still wait.
    class Inbox : public std::enable_shared_from_this<Inbox> {
    public:
        struct Item {
            QJsonObject request;
            Reply reply;
        };
        void post(HookServer* owner, Item item)
        {
            QMutexLocker lock(&mutex);
            items.push_back(std::move(item));
            if (items.size() == 1)
                QMetaObject::invokeMethod(owner, [owner, self = shared_from_this()] { self->deliverAll(owner); },
                                          Qt::QueuedConnection);
        }

    private:
        void deliverAll(HookServer* owner)
        {
            std::vector<Item> taken;
            {
                QMutexLocker lock(&mutex);
                taken = std::exchange(items, {});
            }
            for (const Item& item : taken)
                owner->deliver(item.request, item.reply);
        }

        QMutex mutex;
        std::vector<Item> items;
    };

    Worker(HookServer* owner, TokenProvider token, std::chrono::milliseconds idleTimeout,
           std::chrono::milliseconds requestDeadline, std::size_t maxConnections, qsizetype maxBuffered)
        : owner(owner), token(std::move(token)), idleTimeout(idleTimeout), requestDeadline(requestDeadline),
          maxConnections(maxConnections), maxBuffered(maxBuffered), outbox(std::make_shared<Outbox>(this))
    {
    }
    ~Worker() override
    {
        outbox->detach();
        for (const auto& [id, connection] : connections)
            ::close(connection.fd);
    }

    // The bound port, or nothing with `error` set.
    std::optional<quint16> listen(quint16 port, QString* error)
    {
        listener = new Listener(this);
        listener->onConnection = [this](qintptr fd) { accept(int(fd)); };
        listener->setListenBacklogSize(kListenBacklog);
        connect(listener, &QTcpServer::acceptError, this, &Worker::acceptFailed);
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            *error = germanListenError(*listener);
            return std::nullopt;
        }
        boundPort = listener->serverPort();
        // Hand over connections only once their first bytes are there: most requests
        // then complete with the first read, without waiting for a notification.
        const int deferSeconds = 1;
        ::setsockopt(int(listener->socketDescriptor()), IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
        auto* sweep = new QTimer(this);
        connect(sweep, &QTimer::timeout, this, &Worker::dropSilent);
        sweep->start(std::min<std::chrono::milliseconds>({idleTimeout / 2, requestDeadline / 2, std::chrono::seconds(1)}));
        return boundPort;
    }

    // Sends every answer the outbox holds.
    void respondAll()
    {
        for (const auto& [id, body] : outbox->take())
            respond(id, 200, body);
    }

    // Sends the status and body, then closes; nothing when the connection is gone or answered.
    void respond(quint64 id, int status, const QByteArray& body)
    {
        Connection* connection = find(id);
        if (!connection || connection->stage != Stage::waiting)
            return;
        connection->stage = Stage::writing;
        connection->output = response(status, body);
        writeOutput(id);
    }

    // Sends what is still queued for answered clients, waiting at most `wait`, then stops.
    void drain(std::chrono::milliseconds wait)
    {
        const QDeadlineTimer deadline(wait);
        while (!deadline.hasExpired()) {
            std::vector<pollfd> writers;
            std::vector<quint64> ids;
            for (const auto& [id, connection] : connections) {
                if (connection.stage == Stage::writing) {
                    writers.push_back({connection.fd, POLLOUT, 0});
                    ids.push_back(id);
                }
            }
            if (writers.empty())
                break;
            ::poll(writers.data(), writers.size(), int(deadline.remainingTime()));
            for (const quint64 id : ids)
                writeOutput(id);
        }
        listener->close();
    }

private:
    enum class Stage {
        reading, // the request is not complete yet
        waiting, // dispatched: reading has stopped until the reply is written
        writing  // the reply is partly written
    };

    struct Connection {
        int fd = -1;
        QSocketNotifier* reader = nullptr;
        QSocketNotifier* writer = nullptr;
        Stage stage = Stage::reading;
        Reader incoming;
        // Showed the token, or already answered: never dropped to make room.
        bool admitted() const { return stage != Stage::reading || incoming.admitted(); }
        std::optional<Request> request;
        QByteArray output;
        const std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point lastActivity = opened;
    };

    // Hands each accepted descriptor over instead of wrapping it in a socket object.
    class Listener : public QTcpServer {
    public:
        using QTcpServer::QTcpServer;
        std::function<void(qintptr)> onConnection;

    protected:
        void incomingConnection(qintptr fd) override { onConnection(fd); }
    };

    Connection* find(quint64 id)
    {
        const auto it = connections.find(id);
        return it == connections.end() ? nullptr : &it->second;
    }

    void accept(int fd)
    {
        if (connections.size() >= maxConnections && !dropOldestUnadmitted()) {
            ::close(fd);
            return;
        }
        int nonBlocking = 1;
        ::ioctl(fd, FIONBIO, &nonBlocking); // one system call where fcntl needs two
        const quint64 id = ++lastId;
        Connection& connection = connections[id];
        connection.fd = fd;
        // Path and token are checked as soon as the head is in, before any body is read.
        connection.incoming = Reader([this](const Request& head) {
            return !reject(head.method, head.path, head.headers, token(), boundPort);
        });
        readable(id);
    }

    // Closes the oldest connection whose client has not shown the token; false when there is none.
    bool dropOldestUnadmitted()
    {
        const auto oldest = std::min_element(connections.begin(), connections.end(), [](const auto& a, const auto& b) {
            return std::pair(a.second.admitted(), a.second.opened) < std::pair(b.second.admitted(), b.second.opened);
        });
        if (oldest == connections.end() || oldest->second.admitted())
            return false;
        close(oldest->first);
        return true;
    }

    qsizetype bufferedBytes() const
    {
        qsizetype total = 0;
        for (const auto& [id, connection] : connections)
            total += connection.incoming.size();
        return total;
    }

    // Over the byte cap the oldest unadmitted connections go first, else the one that grew.
    void capBuffers(quint64 grown)
    {
        while (bufferedBytes() > maxBuffered) {
            if (!dropOldestUnadmitted())
                return close(grown);
        }
    }

    void acceptFailed(QAbstractSocket::SocketError)
    {
        qWarning().noquote() << "NUBRIK server failed:" << listener->errorString();
        // Running out of file handles passes; accepting resumes once it may have.
        QTimer::singleShot(kAcceptRetry, listener, [l = listener] { l->resumeAccepting(); });
    }

    void readable(quint64 id)
    {
        Connection* connection = find(id);
        if (!connection || connection->stage != Stage::reading)
            return;
        switch (readRequest(*connection)) {
        case Read::complete:
            return dispatch(id, *connection);
        case Read::finished:
            return close(id);
        case Read::more:
            if (connection->incoming.failed() || connection->incoming.size() > kMaxBuffer)
                return close(id);
            connection->lastActivity = std::chrono::steady_clock::now();
            watchInput(id, *connection);
            capBuffers(id);
        }
    }

    enum class Read { more, complete, finished };

    // Reads until the request is complete, nothing more is there (or kMaxRead was taken),
    // or the peer has finished sending or failed.
    static Read readRequest(Connection& connection)
    {
        char chunk[65536];
        qint64 taken = 0;
        while (taken < kMaxRead) {
            const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                taken += n;
                connection.request = connection.incoming.append(QByteArrayView(chunk, n));
                if (connection.request)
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

    void watchInput(quint64 id, Connection& connection)
    {
        if (connection.reader)
            return;
        connection.reader = new QSocketNotifier(connection.fd, QSocketNotifier::Read, this);
        connect(connection.reader, &QSocketNotifier::activated, this, [this, id] { readable(id); });
    }

    void dispatch(quint64 id, Connection& connection)
    {
        connection.stage = Stage::waiting;
        if (connection.reader)
            connection.reader->setEnabled(false);
        const Request request = *std::exchange(connection.request, std::nullopt);
        connection.incoming = {};
        auto routed = route(request, token(), boundPort);
        if (const auto* answer = std::get_if<Answer>(&routed))
            return respond(id, answer->status, answer->body);
        inbox->post(owner, {std::get<QJsonObject>(std::move(routed)), makeReply(id)});
    }

    Reply makeReply(quint64 id) const
    {
        auto replied = std::make_shared<std::atomic_bool>(false);
        return [replied, outbox = outbox, id](const QString& body) {
            if (!replied->exchange(true))
                outbox->send(id, body.toUtf8());
        };
    }

    void writeOutput(quint64 id)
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
                return waitForRoom(id, *connection);
            } else {
                return close(id); // the client is gone
            }
        }
        // Unread input would make closing reset the connection and could cost the
        // client its reply; a well-behaved client sends nothing more.
        discardInput(connection->fd);
        close(id);
    }

    static void discardInput(int fd)
    {
        char chunk[65536];
        qint64 taken = 0;
        ssize_t n;
        while (taken < kMaxRead && ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0 || (n < 0 && errno == EINTR)))
            taken += std::max<ssize_t>(n, 0);
    }

    void waitForRoom(quint64 id, Connection& connection)
    {
        if (!connection.writer) {
            connection.writer = new QSocketNotifier(connection.fd, QSocketNotifier::Write, this);
            connect(connection.writer, &QSocketNotifier::activated, this, [this, id] { writeOutput(id); });
        }
        connection.writer->setEnabled(true);
    }

    // Drops requests that stay incomplete: silent ones, and ones that trickle in for too
    // long. A request waiting for its handler (a permission request) is never dropped here.
    void dropSilent()
    {
        const auto now = std::chrono::steady_clock::now();
        std::vector<quint64> silent;
        for (const auto& [id, connection] : connections)
            if (connection.stage == Stage::reading
                && (connection.lastActivity < now - idleTimeout || connection.opened < now - requestDeadline))
                silent.push_back(id);
        for (const quint64 id : silent)
            close(id);
    }

    void close(quint64 id)
    {
        const auto it = connections.find(id);
        if (it == connections.end())
            return;
        // Notifiers may be in the middle of their own signal: disable now, delete later.
        for (QSocketNotifier* notifier : {it->second.reader, it->second.writer}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        ::close(it->second.fd);
        connections.erase(it);
    }

    HookServer* const owner;
    const TokenProvider token;
    const std::chrono::milliseconds idleTimeout;
    const std::chrono::milliseconds requestDeadline;
    const std::size_t maxConnections;
    const qsizetype maxBuffered;
    const std::shared_ptr<Outbox> outbox;
    const std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    Listener* listener = nullptr;
    quint16 boundPort = 0;
    quint64 lastId = 0;
    std::unordered_map<quint64, Connection> connections;
};

HookServer::HookServer(quint16 port, TokenProvider token, QObject* parent)
    : QObject(parent), askedPort(port), token(token ? std::move(token) : TokenProvider(&AppHome::token))
{
    thread.setObjectName(QStringLiteral("nubrik.server"));
}

HookServer::~HookServer()
{
    if (!worker)
        return;
    QMetaObject::invokeMethod(worker, [w = worker] { w->drain(kFlushWait); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void HookServer::setOnHook(Handler handler)
{
    onHook = std::move(handler);
}

void HookServer::start()
{
    worker = new Worker(this, token, idleTimeout, requestDeadline, maxConnections, maxBuffered);
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    // A plain poll loop: glib's would cost every request more than answering it.
    thread.setEventDispatcher(new PollEventDispatcher);
    thread.start();
    std::optional<quint16> bound;
    QString error;
    QMetaObject::invokeMethod(worker, [&] { bound = worker->listen(askedPort, &error); }, Qt::BlockingQueuedConnection);
    if (!bound) {
        thread.quit();
        thread.wait();
        worker = nullptr;
        throw NubrikError(QStringLiteral("HookServer"), 1, error);
    }
    boundPort = *bound;
}

void HookServer::deliver(const QJsonObject& request, const Reply& reply)
{
    if (onHook)
        onHook(request, reply);
}
