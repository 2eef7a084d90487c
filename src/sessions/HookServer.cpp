#include "HookServer.h"
#include "HookConnectionTable.h"
#include "HookSocketLoop.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"

#include <QMutex>
#include <cerrno>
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
