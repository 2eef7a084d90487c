// Any bytes as a line the app reads from its preview process, and as one the process reads
// from the app: decoding never crashes, takes only web view numbers above 0 and windows that
// X11 can name, and a decoded message encodes to a line that reads back as the same line (texts
// with lone surrogates arrive with replacement characters).
#include "FuzzCheck.h"
#include "preview/PreviewWire.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto message = PreviewWire::toApp(line)) {
        std::visit([](const auto& known) { FUZZ_CHECK(known.web > 0); }, *message);
        if (const auto* window = std::get_if<PreviewWire::Window>(&*message))
            FUZZ_CHECK(window->window > 0);
        const QByteArray encoded = PreviewWire::encode(*message);
        const auto again = PreviewWire::toApp(encoded);
        FUZZ_CHECK(again && PreviewWire::encode(*again) == encoded);
    }
    if (const auto message = PreviewWire::toProcess(line)) {
        std::visit([](const auto& known) { FUZZ_CHECK(known.web > 0); }, *message);
        const QByteArray encoded = PreviewWire::encode(*message);
        const auto again = PreviewWire::toProcess(encoded);
        FUZZ_CHECK(again && PreviewWire::encode(*again) == encoded);
    }
    return 0;
}
