// Any bytes as a connection to the hook server delivers them: read whole and in pieces,
// judged by their head, then routed. The pieces never change the request, and only a
// request that carries the token reaches the handler.
#include "FuzzCheck.h"
#include "sessions/HookServer.h"

#include <cstdint>

namespace {
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");
constexpr quint16 kPort = 47824;

std::optional<HookServer::Request> inPieces(QByteArrayView bytes, qsizetype piece)
{
    HookServer::Reader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (auto request = reader.append(bytes.sliced(at, std::min(piece, bytes.size() - at))))
            return request;
    }
    return std::nullopt;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 97;
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));
    HookServer::Reader reader;
    const auto request = reader.append(bytes);
    FUZZ_CHECK(request == inPieces(bytes, piece));

    // The server judges the head before the body: that never completes later, and what it
    // lets through to the handler is the very same request.
    HookServer::Reader judging([](const HookServer::Request& head) {
        return !HookServer::reject(head.method, head.path, head.headers, kToken, kPort);
    });
    const auto judged = judging.append(bytes);
    FUZZ_CHECK(!request || judged);
    if (judged && std::holds_alternative<QJsonObject>(HookServer::route(*judged, kToken, kPort)))
        FUZZ_CHECK(judged == request);
    if (!request)
        return 0;

    const auto routed = HookServer::route(*request, kToken, kPort);
    if (const auto* object = std::get_if<QJsonObject>(&routed)) {
        FUZZ_CHECK(request->method == QLatin1String("POST"));
        FUZZ_CHECK(bytes.toByteArray().contains(kToken.toLatin1()));
        FUZZ_CHECK(object->value(QLatin1String("_path")).toString() == request->path);
    } else {
        const auto& answer = std::get<HookServer::Answer>(routed);
        FUZZ_CHECK(answer.status == 200 || answer.status == 400 || answer.status == 401 || answer.status == 403
                   || answer.status == 404);
        FUZZ_CHECK(answer.status != 200 || request->path == QLatin1String("/ping"));
    }
    return 0;
}
