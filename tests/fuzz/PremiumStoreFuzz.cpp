// Any bytes as the maker's template catalogue (download or cache): decoding never crashes.
#include "FuzzCheck.h"
#include "projects/PremiumStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto catalogue = PremiumStore::decode(bytes))
        for (const PremiumStore::Vorlage& vorlage : catalogue->vorlagen)
            PremiumStore::seiten(vorlage);
    return 0;
}
