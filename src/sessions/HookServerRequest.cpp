/*
 * Collects one connection's bytes into a request and decides its outcome: an error status, the
 * ping reply or a JSON object for the handler. The reader parses the head once, lets its admit
 * callback refuse, and only then waits for the body the head announces. Refused requests also come
 * out as complete, without a body, so routing works out their status. Routing checks the head
 * first, then parses the body and adds the server's keys last.
 */
#include "HookServer.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <algorithm>

namespace {
bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A decimal with an optional leading sign, or nothing when the text is not one.
// `fits` tells whether it fits into 64 bits.
std::optional<qint64> parseDecimal(QStringView text, bool* fits)
{
    // One sign is taken off by hand, so "-12" is read as 12 and negated, while "+-5" is no number.
    // On overflow the value is 0, so callers have to look at `fits` before trusting it.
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
    // Stateless makes a character cut off at the end an error instead of holding it back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    HookServer::Request request{words[0], words[1], {}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Searching from 1 demands a name of at least one character. Lines without a colon, or
        // ending in their only one, are skipped rather than failing the request.
        const qsizetype colon = line.indexOf(u':', 1);
        if (colon < 0 || colon == line.size() - 1)
            continue;
        // Names are stored in lower case, which lookups rely on; of a repeated header the last
        // value stays.
        request.headers.insert(line.left(colon).toLower(), trimSpacesAndTabs(QStringView(line).mid(colon + 1)));
    }
    return request;
}

// Terminal device names as Linux and the agents' scripts write them.
bool isTerminalName(const QString& name)
{
    if (name.startsWith(QLatin1String("pts/")))
        return isAsciiDigits(QStringView(name).mid(4));
    // Takes "ttyS0" but not a bare "tty". As no further slash or dot passes, the result stays a
    // direct entry of /dev or /dev/pts.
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

std::optional<HookServer::Request> HookServer::Reader::append(QByteArrayView bytes)
{
    buffer.append(bytes);
    if (!head && !headInvalid) {
        const qsizetype end = buffer.indexOf("\r\n\r\n", scanFrom);
        if (end < 0) {
            // Past this size the head can no longer end within kMaxHead.
            headInvalid = buffer.size() >= kMaxHead + 3;
            // The last three bytes may be the start of the blank line. With 10 bytes ending in
            // "\r\n\r", the next search starts at 7 and finds it once "\n" arrives.
            scanFrom = std::max<qsizetype>(0, buffer.size() - 3);
            return std::nullopt;
        }
        if (auto request = end < kMaxHead ? parseHead(QByteArrayView(buffer).first(end)) : std::nullopt) {
            // Read before the request is moved from. A malformed length is kept as an empty value,
            // not as a bad head, so the client still gets an answer.
            const auto length = contentLength(request->headers);
            head = Head{std::move(*request), end + 4, length};
            refused = admit && !admit(head->request);
        }
        headInvalid = !head;
    }
    if (!head)
        return std::nullopt;
    // No body is waited for here. An absent body differs from an empty one, which is what a length
    // of 0 gives.
    if (refused || !head->length) {
        head->request.body.reset();
        return head->request;
    }
    // With the body starting at 100 and a length of 20, 115 bytes keep waiting; anything beyond
    // 120 is left out of the body.
    if (buffer.size() - head->bodyStart < *head->length)
        return std::nullopt;
    head->request.body = buffer.mid(head->bodyStart, *head->length);
    return head->request;
}

std::variant<HookServer::Answer, QJsonObject> HookServer::route(const Request& request, const QString& token, quint16 port)
{
    // Pass the token the head was admitted with: if it changed in between, the two checks could
    // disagree.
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
    // Unset or non-numeric text and 70000 give the default; 0 is accepted as it stands.
    if (!value || !fits || *value < 0 || *value > 65535)
        return kDefaultPort;
    return quint16(*value);
}

std::optional<int> HookServer::reject(const QString& method, const QString& path,
                                      const QHash<QString, QString>& headers, const QString& token, quint16 port)
{
    // Browsers add this header to cross-site requests, so this and the host check come before even
    // the ping is let through.
    if (headers.contains(QStringLiteral("origin")))
        return 403;
    const auto host = headers.constFind(QStringLiteral("host"));
    if (host != headers.constEnd()) {
        const QString name = host->toLower();
        // With port 8080, "LOCALHOST:8080" passes and "localhost:9000" gets 403. A request without
        // a host header goes on.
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
        // An empty token admits no one; otherwise an empty header would compare equal to it.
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
    // Differences pile up without an early exit, so the time taken does not tell how many leading
    // bytes matched.
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}
