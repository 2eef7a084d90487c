#include "HookServer.h"
#include "HookConnectionTable.h"
#include "HookSocketLoop.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"

#include <QJsonDocument>
#include <QMutex>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kListenBacklog = 128;
// Socket threads: the system calls for accepting, reading, answering and closing cost
// more than one thread can do at the rate of a one-thread server doing only those.
constexpr int kSocketThreads = 3;

QString listenError(int error)
{
    switch (error) {
    case EADDRINUSE: return QStringLiteral("Der Port wird schon von einem anderen Programm benutzt.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung für diesen Port.");
    default: return qt_error_string(error);
    }
}

// A non-blocking socket listening on 127.0.0.1:port, or -1 with `error` set.
int openListener(quint16 port, QString* error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, kListenBacklog) != 0) {
        *error = listenError(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Hand over connections only once their first bytes are there: most requests then
    // complete with the first read, without waiting for a notification.
    const int deferSeconds = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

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

// The method, path and headers of the header block `bytes` (without its blank line).
// Nothing when it is not UTF-8 or its first line has fewer than two words.
std::optional<HookServer::Request> parseHead(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Views into the text: a head has a dozen lines, each a copy with split().
    const auto lines = QStringView(text).tokenize(u"\r\n");
    auto line = lines.begin();
    if (line == lines.end())
        return std::nullopt;
    QStringView words[2];
    qsizetype count = 0;
    for (const QStringView word : line->tokenize(u' ', Qt::SkipEmptyParts)) {
        words[count] = word;
        if (++count == 2)
            break;
    }
    if (count < 2)
        return std::nullopt;
    HookServer::Request request{words[0].toString(), words[1].toString(), {}, {}};
    for (++line; line != lines.end(); ++line) {
        const qsizetype colon = line->indexOf(u':', 1);
        if (colon < 0 || colon == line->size() - 1)
            continue;
        request.headers.insert(line->first(colon).toString().toLower(), trimSpacesAndTabs(line->sliced(colon + 1)));
    }
    return request;
}

// Equal when letters are lower-cased; `lower` is ASCII and lower-case. No other letter
// lower-cases to one of the letters of the names below.
bool equalsLowered(QStringView text, QLatin1StringView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != char16_t(lower[i].unicode()))
            return false;
    }
    return true;
}

// "127.0.0.1" or "localhost", alone or with this port, letters in any case.
bool isOwnHost(QStringView host, quint16 port)
{
    char withPort[8];
    const int size = std::snprintf(withPort, sizeof withPort, ":%u", unsigned(port));
    for (const QLatin1StringView name : {QLatin1StringView("127.0.0.1"), QLatin1StringView("localhost")}) {
        if (host.size() < name.size() || !equalsLowered(host.first(name.size()), name))
            continue;
        const QStringView rest = host.sliced(name.size());
        if (rest.isEmpty() || rest == QLatin1StringView(withPort, size))
            return true;
    }
    return false;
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
void addServerKeys(QJsonObject& object, const HookServer::Request& request)
{
    const QString tty = request.headers.value(QStringLiteral("x-nubrik-tty"));
    if (isTerminalName(tty))
        object.insert(QStringLiteral("_tty"), QStringLiteral("/dev/") + tty);
    const QString agent = request.headers.value(QStringLiteral("x-nubrik-agent"));
    if (agent == QLatin1String("claude") || agent == QLatin1String("codex"))
        object.insert(QStringLiteral("_agent"), agent);
    const QString task = request.headers.value(QStringLiteral("x-nubrik-task"));
    if (!task.isEmpty())
        object.insert(QStringLiteral("_task"), task);
    object.insert(QStringLiteral("_path"), request.path);
}
}

// Requests for the handler on the owner's thread: one wake-up of that thread for the
// requests that arrive while earlier ones still wait.
class HookServer::Inbox : public std::enable_shared_from_this<Inbox> {
public:
    struct Item {
        QJsonObject request;
        Reply reply;
        bool hungUp = false; // the request went before; its client is gone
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
        const HookSocketLoop::AnswerBatch answers;
        for (const Item& item : taken)
            item.hungUp ? item.reply.hangUp() : owner->deliver(item.request, item.reply);
    }

    QMutex mutex;
    std::vector<Item> items;
};

HookServer::HookServer(quint16 port, TokenProvider token, QObject* parent)
    : QObject(parent), askedPort(port), token(token ? std::move(token) : TokenProvider(&AppHome::token))
{
}

HookServer::~HookServer()
{
    const auto deadline = std::chrono::steady_clock::now() + kFlushWait;
    for (const auto& loop : loops)
        loop->stop(deadline);
    loops.clear();
    if (listener >= 0)
        ::close(listener);
}

void HookServer::setOnHook(Handler handler)
{
    onHook = std::move(handler);
}

void HookServer::start()
{
    QString error;
    listener = openListener(askedPort, &error);
    if (listener < 0)
        throw NubrikError(QStringLiteral("HookServer"), 1, error);
    boundPort = ::boundPort(listener);
    table = std::make_unique<HookConnectionTable>(maxConnections, maxBuffered);
    inbox = std::make_shared<Inbox>();
    HookSocketLoop::Shared shared{listener, boundPort, token, idleTimeout, requestDeadline, table.get(),
                                  [this, inbox = inbox](QJsonObject request, Reply reply) {
                                      inbox->post(this, {std::move(request), std::move(reply)});
                                  },
                                  [this, inbox = inbox](Reply reply) { inbox->post(this, {{}, std::move(reply), true}); }};
    for (int i = 0; i < kSocketThreads; ++i)
        loops.push_back(std::make_unique<HookSocketLoop>(shared));
}

std::size_t HookServer::openConnections() const
{
    return table ? table->size() : 0;
}

void HookServer::deliver(const QJsonObject& request, const Reply& reply)
{
    if (onHook)
        onHook(request, reply);
}

// MARK: Requests

std::optional<HookServer::Request> HookServer::Reader::append(QByteArrayView bytes)
{
    // Most requests come whole in one piece: those are read where they are, without a copy.
    if (buffer.isEmpty()) {
        auto request = take(bytes);
        if (!request)
            buffer = bytes.toByteArray();
        return request;
    }
    buffer.append(bytes);
    return take(buffer);
}

std::optional<HookServer::Request> HookServer::Reader::take(QByteArrayView bytes)
{
    if (!head && !headInvalid) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", scanFrom);
        if (end < 0) {
            // Past this size the head can no longer end within kMaxHead.
            headInvalid = bytes.size() >= kMaxHead + 3;
            scanFrom = std::max<qsizetype>(0, bytes.size() - 3);
            return std::nullopt;
        }
        if (auto request = end < kMaxHead ? parseHead(bytes.first(end)) : std::nullopt) {
            const auto length = contentLength(request->headers);
            head = Head{std::move(*request), end + 4, length};
            refused = admit && !admit(head->request);
        }
        headInvalid = !head;
    }
    if (!head)
        return std::nullopt;
    if (refused || !head->length) {
        head->request.body.reset();
        return head->request;
    }
    if (bytes.size() - head->bodyStart < *head->length)
        return std::nullopt;
    head->request.body = bytes.sliced(head->bodyStart, *head->length).toByteArray();
    return head->request;
}

std::variant<HookServer::Answer, QJsonObject> HookServer::route(const Request& request, const QString& token, quint16 port)
{
    if (const auto status = reject(request.method, request.path, request.headers, token, port))
        return Answer{*status, {}};
    if (request.path == QLatin1String("/ping"))
        return Answer{200, R"({"ok":true})"};
    if (!request.body)
        return Answer{400, {}};
    const auto document = QJsonDocument::fromJson(*request.body);
    if (!document.isObject())
        return Answer{400, {}};
    QJsonObject object = document.object();
    addServerKeys(object, request);
    return object;
}

quint16 HookServer::port()
{
    bool fits = false;
    const auto value = parseDecimal(qEnvironmentVariable("NUBRIK2_PORT"), &fits);
    if (!value || !fits || *value < 0 || *value > 65535)
        return kDefaultPort;
    return quint16(*value);
}

std::optional<int> HookServer::reject(const QString& method, const QString& path,
                                      const QHash<QString, QString>& headers, const QString& token, quint16 port)
{
    if (headers.contains(QStringLiteral("origin")))
        return 403;
    const auto host = headers.constFind(QStringLiteral("host"));
    if (host != headers.constEnd() && !isOwnHost(*host, port))
        return 403;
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

bool HookServer::readsBody(const Request& head, const QString& token, quint16 port)
{
    return head.method == QLatin1String("POST") && !reject(head.method, head.path, head.headers, token, port);
}

bool HookServer::constantTimeEqual(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= a[i].unicode() ^ b[i].unicode();
    return difference == 0;
}
