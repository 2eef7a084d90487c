// Any bytes as the maker's feed and as its live-events document: reading never crashes, and
// every date it takes is a real one.
#include "FuzzCheck.h"
#include "maker/FeedItem.h"
#include "maker/LiveEvent.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1781000000000, Qt::UTC);
    if (const auto feed = FeedItem::parseFeed(bytes, now)) {
        for (const FeedItem& item : *feed) {
            FUZZ_CHECK(!item.eventStart || item.eventStart->isValid());
            FUZZ_CHECK(!item.eventEnd || item.eventEnd->isValid());
        }
    }
    LiveEventsDocument::decode(bytes);
    if (const auto date = LiveEventsDocument::parseDate(QString::fromUtf8(bytes)))
        FUZZ_CHECK(date->isValid());
    return 0;
}
