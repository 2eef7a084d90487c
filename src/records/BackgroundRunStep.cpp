#include "BackgroundRunStep.h"
#include "core/Text.h"

#include <QRandomGenerator>
#include <array>

BackgroundRunStep BackgroundRunStep::make(Kind kind, const QString& text)
{
    QString kept = Text::leftCharacters(text, kMaxText);
    if (kept.size() > kMaxTextUnits) {
        kept.truncate(kMaxTextUnits);
        if (kept.back().isHighSurrogate())
            kept.chop(1);
    }
    return {newId(), kind, kept.size() == text.size() ? text : kept + kCutMark};
}

QUuid BackgroundRunStep::newId()
{
    // The system source costs a hardware random call per id; a per-thread generator seeded
    // from it once gives ids that are just as unique at a fraction of the cost.
    thread_local QRandomGenerator generator = [] {
        std::array<quint32, 8> seed;
        QRandomGenerator::system()->fillRange(seed.data(), seed.size());
        return QRandomGenerator(seed.data(), seed.size());
    }();
    std::array<quint32, 4> words;
    generator.fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes);
}
