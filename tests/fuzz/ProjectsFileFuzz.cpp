// Any bytes as "projects.json": the strict reader either refuses them with a German reason
// or accepts a file that is written back and read again without any change, so the next
// save never loses what was read.
#include "FuzzCheck.h"
#include "core/NubrikError.h"
#include "projects/ProjectStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<ProjectStore::Snapshot> snapshot;
    try {
        snapshot = ProjectStore::Snapshot::decode(bytes);
    } catch (const NubrikError& error) {
        FUZZ_CHECK(!error.message.isEmpty());
        FUZZ_CHECK(!ProjectStore::readable(bytes));
        return 0;
    }
    FUZZ_CHECK(ProjectStore::readable(bytes));
    const QByteArray written = snapshot->encode();
    try {
        FUZZ_CHECK(ProjectStore::Snapshot::decode(written) == *snapshot);
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        FUZZ_CHECK(!"accepted file does not read back");
    }
    return 0;
}
