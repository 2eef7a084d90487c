// Any line of a session log through the usage-line reader (simdjson, Qt's parser where
// simdjson is too strict): it reads every line as Qt's JSON parser reads it.
#include "FuzzCheck.h"
#include "sessions/UsageLine.h"

#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    FUZZ_CHECK(UsageLine::read(line) == UsageLine::fromJson(QJsonDocument::fromJson(line).object()));
    return 0;
}
