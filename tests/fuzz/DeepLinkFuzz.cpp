// Any text as a "nubrik2://" link handed to the app: reading it never crashes, only the app's
// scheme leads anywhere, and a project link leads only to a project that exists (none here).
#include "FuzzCheck.h"
#include "status/DeepLink.h"

#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString link = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const DeepLink::Parts parts = DeepLink::split(link);
    const auto item = DeepLink::item(link);
    FUZZ_CHECK(!item || parts.scheme == DeepLink::kScheme);
    FUZZ_CHECK(!item || item->kind() != SidebarItem::Kind::project);
    return 0;
}
