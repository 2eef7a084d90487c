#pragma once
#include "HookReply.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class HookConnectionTable;
class HookSocketLoop;

// The app's only network listener: minimal HTTP/1.1 on 127.0.0.1, one request per
// connection. "GET /ping" answers {"ok":true}; a POST to a path beginning with "/hook",
// "/status" or "/api" must carry the hook token and a JSON object body, which goes with
// the server's own keys ("_path", "_agent", "_tty", "_task") to the handler on the main
// thread. A few socket threads, each with its own epoll loop, share the listener and own
// the connections they accept; replies are handed back to the thread of their connection.
class HookServer : public QObject {
    Q_OBJECT
public:
    using Reply = HookReply;
    using Handler = std::function<void(const QJsonObject& request, const Reply& reply)>;
    using TokenProvider = std::function<QString()>;

    static constexpr quint16 kDefaultPort = 47824;
    static constexpr qsizetype kMaxBuffer = 8 * 1024 * 1024;
    // A request's head (request line and headers) must end within this many bytes.
    static constexpr qsizetype kMaxHead = 16 * 1024;
    // Caps on what clients can hold: open connections, and bytes buffered for requests not
    // yet complete. Well above what 50 waiting permission requests and their agents need;
    // over a cap the oldest connections that have not shown the token go first, and a
    // request waiting for its answer never goes.
    static constexpr std::size_t kMaxConnections = 512;
    static constexpr qsizetype kMaxBuffered = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kIdleTimeout{30000};
    static constexpr std::chrono::milliseconds kRequestDeadline{60000};
    static constexpr std::chrono::milliseconds kFlushWait{1000};

    // "NUBRIK2_PORT" when it is a decimal number from 0 to 65535, else 47824.
    static quint16 port();

    // The token is asked anew for every request (AppHome::token by default).
    explicit HookServer(quint16 port, TokenProvider token = {}, QObject* parent = nullptr);
    // Replies already handed over still reach their clients (bounded by kFlushWait).
    ~HookServer() override;

    // Set once before start(). The handler runs on the thread that owns this server and
    // may call the reply at once or much later; only the first call is sent. A client that
    // hangs up while its request waits is told to the reply (`HookReply::whenGone`), after
    // the request, on the same thread.
    void setOnHook(Handler handler);
    // Binds 127.0.0.1:port; throws NubrikError with the system's reason when it cannot.
    void start();
    // The port actually bound (the chosen one when 0 was asked for); 0 before start().
    quint16 listeningPort() const { return boundPort; }
    // An incomplete request that sends nothing for this long is dropped.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout = timeout; }
    // A request still incomplete this long after its connection opened is dropped too, so
    // a client that trickles bytes cannot hold a connection forever.
    void setRequestDeadline(std::chrono::milliseconds deadline) { requestDeadline = deadline; }
    // Connections open now on every socket thread (tests: the threads accept side by side, so
    // only this tells that a client was taken in).
    std::size_t openConnections() const;
    // Other caps than kMaxConnections and kMaxBuffered (tests); set before start().
    void setCaps(std::size_t connections, qsizetype bufferedBytes)
    {
        maxConnections = connections;
        maxBuffered = bufferedBytes;
    }

    // One request as read off a connection.
    struct Request {
        QString method;
        QString path;                    // as sent, query included
        QHash<QString, QString> headers; // names lower-cased, values trimmed of spaces and tabs
        // Exactly the announced number of bytes; nothing when the announced length is
        // negative or beyond kMaxBuffer, so that no body can ever match it.
        std::optional<QByteArray> body;

        bool operator==(const Request&) const = default;
    };

    // Collects a connection's bytes until they form a complete request. It knows no
    // sockets, so any bytes can be fed to it in any pieces.
    class Reader {
    public:
        // Decides from a complete head whether the body is wanted at all.
        using Admission = std::function<bool(const Request& head)>;

        Reader() = default;
        // A head that `admit` refuses completes the request at once, without a body, so
        // a client without the token never gets its body read or kept.
        explicit Reader(Admission admit) : admit(std::move(admit)) {}

        // Takes the next bytes; gives the request once it is complete. A header block
        // that is not UTF-8, whose first line has fewer than two words or that does not
        // end within kMaxHead bytes never completes.
        std::optional<Request> append(QByteArrayView bytes);
        qsizetype size() const { return buffer.size(); }
        // The head is in and `admit` wanted its body: the client showed the token.
        bool admitted() const { return head && !refused; }
        // No request can come of these bytes any more.
        bool failed() const { return headInvalid; }

    private:
        // The request if `bytes`, all bytes taken so far, complete one.
        std::optional<Request> take(QByteArrayView bytes);

        struct Head {
            Request request;
            qsizetype bodyStart = 0;
            std::optional<qint64> length;
        };
        Admission admit;
        std::optional<Head> head;
        bool headInvalid = false;
        bool refused = false;
        QByteArray buffer;
        qsizetype scanFrom = 0;
    };

    // The server's own answer to a request.
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    // What becomes of a complete request: the server's own answer, or the body's object
    // with the server's keys added, for the handler.
    static std::variant<Answer, QJsonObject> route(const Request& request, const QString& token, quint16 port);

    // Admission: 403 for any Origin or a foreign Host, 401 for a POST without the token,
    // 404 for anything but "GET /ping" and the POST paths; nothing when admitted.
    // Header names must be lower-case.
    static std::optional<int> reject(const QString& method, const QString& path,
                                     const QHash<QString, QString>& headers, const QString& token, quint16 port);
    // Whether the body of a request with this head is read at all: only for a POST that
    // shows the token. "GET /ping" is answered at its head, whatever body it announces, so
    // a client without the token never counts as admitted.
    static bool readsBody(const Request& head, const QString& token, quint16 port);
    // Compares every byte of equally long texts, so timing tells nothing about the token.
    static bool constantTimeEqual(const QString& a, const QString& b);

private:
    class Inbox;
    void deliver(const QJsonObject& request, const Reply& reply);

    const quint16 askedPort;
    quint16 boundPort = 0;
    TokenProvider token;
    Handler onHook;
    std::chrono::milliseconds idleTimeout = kIdleTimeout;
    std::chrono::milliseconds requestDeadline = kRequestDeadline;
    std::size_t maxConnections = kMaxConnections;
    qsizetype maxBuffered = kMaxBuffered;
    int listener = -1;
    std::unique_ptr<HookConnectionTable> table;
    std::shared_ptr<Inbox> inbox;
    std::vector<std::unique_ptr<HookSocketLoop>> loops;
};
