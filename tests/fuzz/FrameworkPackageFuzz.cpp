// Any texts as the framework package's files and the service's version answers: the readers
// never crash, and comparing versions is an order.
#include "FuzzCheck.h"
#include "projects/FrameworkPackage.h"
#include "projects/FrameworkStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FUZZ_CHECK(FrameworkPackage::parsePrompt(QStringLiteral("p.md"), text).file == QStringLiteral("p.md"));
    FrameworkPackage::skillDescription(text);
    FrameworkPackage::title(text, QStringLiteral("Ersatz"));
    const QString a = text.section(QLatin1Char('\n'), 0, 0), b = text.section(QLatin1Char('\n'), 1, 1);
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    FUZZ_CHECK(FrameworkStore::compareVersions(a, a) == 0);
    FUZZ_CHECK(sign(FrameworkStore::compareVersions(a, b)) == -sign(FrameworkStore::compareVersions(b, a)));
    return 0;
}
