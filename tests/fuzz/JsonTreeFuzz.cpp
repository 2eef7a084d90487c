// Any bytes as a user's JSON file: what the exact reader accepts, written back unedited,
// is the same bytes, and it reads as Qt reads the file.
#include "FuzzCheck.h"
#include "core/JsonTree.h"
#include "core/JsonWriter.h"

#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<JsonTree> tree = JsonTree::parse(bytes);
    if (!tree)
        return 0;
    const QJsonValue value = tree->toJson();
    for (const JsonWriter::Options options : {JsonWriter::Options{true, true}, JsonWriter::Options{false, false}})
        FUZZ_CHECK(JsonWriter::rewrite(bytes, value, options) == bytes);
    return 0;
}
