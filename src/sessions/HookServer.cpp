#include "HookServer.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QMutex>
#include <QStringDecoder>
#include <QTcpServer>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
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

// The parsed header block of a request.
struct Head {
    QString method;
    QString path;                    // as sent, query included
    QHash<QString, QString> headers; // names lower-cased, values trimmed of spaces and tabs
    qsizetype bodyStart = 0;
    std::optional<qint64> contentLength; // nothing: malformed (negative or too large)
};

bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A decimal with an optional leading sign, or nothing when the text is not one.
// `fits` tells whether it fits into 64 bits.
std::optional<qint64> parseDecimal(QStringView text, bool* fits)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    if (!isAsciiDigits(text))
        return std::nullopt;
    const qint64 value = text.toLongLong(fits);
    return negative ? -value : value;
}

// A missing or non-numeric length counts as 0. A negative one, or one that cannot fit
// the buffer limit, can never describe a body that arrives: the request is malformed.
std::optional<qint64> contentLength(const QHash<QString, QString>& headers)
{
    bool fits = false;
    const auto value = parseDecimal(headers.value(QStringLiteral("content-length")), &fits);
    if (!value)
        return 0;
    if (!fits || *value < 0 || *value > HookServer::kMaxBuffer)
        return std::nullopt;
    return value;
}

QString trimSpacesAndTabs(QStringView text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text.toString();
}

// The header block ending at `end` (where CR LF CR LF begins). Nothing when it is not
// UTF-8 or its first line has fewer than two words: such a request never completes.
std::optional<Head> parseHead(const QByteArray& buffer, qsizetype end)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(buffer).first(end));
    if (decoder.hasError())
        return std::nullopt;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    Head head{words[0], words[1], {}, end + 4, 0};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype colon = line.indexOf(u':', 1);
        if (colon < 0 || colon == line.size() - 1)
            continue;
        head.headers.insert(line.left(colon).toLower(), trimSpacesAndTabs(QStringView(line).mid(colon + 1)));
    }
    head.contentLength = contentLength(head.headers);
    return head;
}

// Terminal device names as Linux and the agents' scripts write them.
bool isTerminalName(const QString& name)
{
    if (name.startsWith(QLatin1String("pts/")))
        return isAsciiDigits(QStringView(name).mid(4));
    if (!name.startsWith(QLatin1String("tty")) || name.size() == 3)
        return false;
    return std::all_of(name.begin() + 3, name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

// The values of the server's own headers, each replacing a body key of the same name.
void addServerKeys(QJsonObject& request, const Head& head)
{
    const QString tty = head.headers.value(QStringLiteral("x-nubrik-tty"));
    if (isTerminalName(tty))
        request.insert(QStringLiteral("_tty"), QStringLiteral("/dev/") + tty);
    const QString agent = head.headers.value(QStringLiteral("x-nubrik-agent"));
    if (agent == QLatin1String("claude") || agent == QLatin1String("codex"))
        request.insert(QStringLiteral("_agent"), agent);
    const QString task = head.headers.value(QStringLiteral("x-nubrik-task"));
    if (!task.isEmpty())
        request.insert(QStringLiteral("_task"), task);
    request.insert(QStringLiteral("_path"), head.path);
}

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
    // Lets reply functions, which may outlive the server, post to its thread safely.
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
            if (worker)
                QMetaObject::invokeMethod(worker, [w = worker, id, body] { w->respond(id, 200, body); }, Qt::QueuedConnection);
        }

    private:
        QMutex mutex;
        Worker* worker;
    };

    Worker(HookServer* owner, TokenProvider token, std::chrono::milliseconds idleTimeout)
        : owner(owner), token(std::move(token)), idleTimeout(idleTimeout), outbox(std::make_shared<Outbox>(this))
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
        sweep->start(std::min<std::chrono::milliseconds>(idleTimeout / 2, std::chrono::seconds(1)));
        return boundPort;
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
        QByteArray buffer;
        qsizetype scanFrom = 0;
        std::optional<Head> head;
        bool headInvalid = false;
        QByteArray output;
        std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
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
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const quint64 id = ++lastId;
        connections[id].fd = fd;
        readable(id);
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
            if (connection->buffer.size() > kMaxBuffer)
                return close(id);
            connection->lastActivity = std::chrono::steady_clock::now();
            watchInput(id, *connection);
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
                connection.buffer.append(chunk, n);
                if (complete(connection))
                    return Read::complete;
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

    static bool complete(Connection& connection)
    {
        if (!connection.head && !connection.headInvalid) {
            const qsizetype end = connection.buffer.indexOf("\r\n\r\n", connection.scanFrom);
            if (end < 0) {
                connection.scanFrom = std::max<qsizetype>(0, connection.buffer.size() - 3);
                return false;
            }
            connection.head = parseHead(connection.buffer, end);
            connection.headInvalid = !connection.head;
        }
        if (!connection.head)
            return false;
        const auto& length = connection.head->contentLength;
        return !length || connection.buffer.size() - connection.head->bodyStart >= *length;
    }

    void dispatch(quint64 id, Connection& connection)
    {
        connection.stage = Stage::waiting;
        if (connection.reader)
            connection.reader->setEnabled(false);
        const Head head = *std::exchange(connection.head, std::nullopt);
        const QByteArray buffer = std::exchange(connection.buffer, {});
        if (const auto status = reject(head.method, head.path, head.headers, token(), boundPort))
            return respond(id, *status, {});
        if (head.path == QLatin1String("/ping"))
            return respond(id, 200, R"({"ok":true})");
        if (!head.contentLength)
            return respond(id, 400, {});
        const auto document = QJsonDocument::fromJson(buffer.mid(head.bodyStart, *head.contentLength));
        if (!document.isObject())
            return respond(id, 400, {});
        QJsonObject request = document.object();
        addServerKeys(request, head);
        QMetaObject::invokeMethod(
            owner, [owner = owner, request, reply = makeReply(id)] { owner->deliver(request, reply); },
            Qt::QueuedConnection);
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

    // Drops requests that stay incomplete; a request waiting for its handler (a
    // permission request) is never dropped here.
    void dropSilent()
    {
        const auto limit = std::chrono::steady_clock::now() - idleTimeout;
        std::vector<quint64> silent;
        for (const auto& [id, connection] : connections)
            if (connection.stage == Stage::reading && connection.lastActivity < limit)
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
    const std::shared_ptr<Outbox> outbox;
    Listener* listener = nullptr;
    quint16 boundPort = 0;
    quint64 lastId = 0;
    std::unordered_map<quint64, Connection> connections;
};

quint16 HookServer::port()
{
    bool fits = false;
    const auto value = parseDecimal(qEnvironmentVariable("NUBRIK2_PORT"), &fits);
    if (!value || !fits || *value < 0 || *value > 65535)
        return kDefaultPort;
    return quint16(*value);
}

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
    worker = new Worker(this, token, idleTimeout);
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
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

std::optional<int> HookServer::reject(const QString& method, const QString& path,
                                      const QHash<QString, QString>& headers, const QString& token, quint16 port)
{
    if (headers.contains(QStringLiteral("origin")))
        return 403;
    const auto host = headers.constFind(QStringLiteral("host"));
    if (host != headers.constEnd()) {
        const QString name = host->toLower();
        const QString withPort = QStringLiteral(":%1").arg(port);
        if (name != QLatin1String("127.0.0.1") && name != QLatin1String("localhost")
            && name != QLatin1String("127.0.0.1") + withPort && name != QLatin1String("localhost") + withPort)
            return 403;
    }
    if (method == QLatin1String("GET") && path == QLatin1String("/ping"))
        return std::nullopt;
    if (method == QLatin1String("POST")
        && (path.startsWith(QLatin1String("/hook")) || path.startsWith(QLatin1String("/status"))
            || path.startsWith(QLatin1String("/api")))) {
        const auto sent = headers.constFind(QStringLiteral("x-nubrik-token"));
        const bool admitted = !token.isEmpty() && sent != headers.constEnd() && constantTimeEqual(*sent, token);
        return admitted ? std::nullopt : std::optional(401);
    }
    return 404;
}

bool HookServer::constantTimeEqual(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}
