// Any bytes as an intent's arguments (texts split at NUL bytes, as handed over the instance
// socket) and as the app's reply read back from it: parsing never crashes, a parsed intent
// holds only the options its kind takes, and a reply that decodes encodes back to itself.
#include "FuzzCheck.h"
#include "app/Intent.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments{Intent::kFlag};
    for (const QByteArray& part : bytes.split('\0'))
        arguments.append(QString::fromUtf8(part));
    const auto parsed = Intent::parse(arguments);
    if (const auto* intent = std::get_if<Intent>(&parsed)) {
        FUZZ_CHECK(intent->kind != Intent::Kind::project || intent->projectText);
        FUZZ_CHECK(!intent->text || intent->kind == Intent::Kind::idea || intent->kind == Intent::Kind::remember);
    }
    if (const auto reply = Intent::Reply::decode(bytes))
        FUZZ_CHECK(Intent::Reply::decode(reply->encode()) == reply);
    return 0;
}
