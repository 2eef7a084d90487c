// Any bytes as "widget.json": the strict reader refuses them with a German reason or takes a
// snapshot that is written and read back unchanged.
#include "FuzzCheck.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"
#include "widget/WidgetSnapshot.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<WidgetSnapshot> snapshot;
    try {
        snapshot = WidgetSnapshot::fromJson(JsonReader::parseObject(bytes, QStringLiteral("widget.json")));
    } catch (const NubrikError& error) {
        FUZZ_CHECK(!error.message.isEmpty());
        return 0;
    }
    try {
        FUZZ_CHECK(WidgetSnapshot::fromJson(snapshot->toJson()) == *snapshot);
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        FUZZ_CHECK(!"accepted snapshot does not read back");
    }
    return 0;
}
